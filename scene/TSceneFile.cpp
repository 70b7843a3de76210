/*
 * Reads and writes the scene XML. Loading parses the text with TinyXML-2 and checks for the Scene
 * root. It then reads the view and folder settings, and a Reader walks SceneObjects and then
 * SceneControllers. For each node the Reader creates it through the type registry, reads its
 * standard and type-specific properties, and attaches its modifiers. Every problem goes into one
 * TSceneLoadReport, whose context names the node being read. Writing goes the other way through
 * TSceneWriter in the same element order, with the same descriptor flags choosing which properties
 * appear, and Load and Save finally record the file's folder and name in the scene.
 */
#include "scene/TSceneFile.h"

#include <tinyxml2.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CLog.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "scene/SceneText.h"
#include "scene/TNode.h"
#include "scene/TNode_Desc.h"
#include "scene/TNode_GFX.h"
#include "scene/TNode_GFX_Desc.h"
#include "scene/TScene.h"
#include "scene/TSceneElement.h"
#include "scene/TSceneLoadReport.h"
#include "scene/TSceneWriter.h"
#include "scene/TTypeRegistry.h"
#include "scene/TValueContainer.h"

namespace {

constexpr const char* kObjectsElement = "SceneObjects";
constexpr const char* kControllersElement = "SceneControllers";
// The list kind a node descriptor reports for controller types. It is compared with GetListKind to
// check that a node sat under SceneControllers (kControllersElement, the plural).
constexpr const char* kControllerKind = "SceneController";

// Keeps at most 80 bytes inside double quotes, turns bytes below 0x20 into '?', and appends ...
// when the text was longer; null prints as an empty quoted string. A 100-byte name comes out as
// its first 80 bytes followed by ... inside the quotes.
std::string Quoted(const char* text)
{
    // Problems quote names from the file; a hostile file must not make them unreadable.
    std::string out = "\"";
    int n = 0;
    for (const char* c = text ? text : ""; *c && n < 80; ++c, ++n) {
        out += (static_cast<unsigned char>(*c) < 0x20) ? '?' : *c;
    }
    if (text && std::strlen(text) > 80) {
        out += "...";
    }
    return out + "\"";
}

// Carries the scene, registry and report through one load. ReadList is the way in, and each Node
// element then runs Count, Create, the list-kind check, name and tree path, properties and
// modifiers, in that order.
class Reader {
public:
    Reader(TScene& scene, const TTypeRegistry& registry, TSceneLoadReport& report)
        : scene_(scene), registry_(registry), report_(report)
    {
    }

    // A missing list element is only noted and the load goes on, so a file with neither list still
    // loads with no nodes. Nodes are appended in file order; one that cannot be created appears
    // only in report_.nodes, never in list.
    void ReadList(const TSceneElement& sceneElement, const char* listName, std::vector<TNode*>& list)
    {
        TSceneElement listElement = sceneElement.Child(listName);
        if (!listElement) {
            report_.AddProblem(sceneElement.Line(), "missing element \"%s\"", listName);
            return;
        }
        for (TSceneElement node = listElement.Child("Node"); node; node = node.Next("Node")) {
            ReadNode(node, listName, list);
        }
    }

private:
    // Every Node element and every GFX element that has a Type counts once, created or not.
    // Progress therefore runs against NumofNodes, which Write sets to nodes plus modifiers.
    void Count()
    {
        ++report_.processedCount;
        scene_.ReportProgress(report_.processedCount, report_.declaredCount);
    }

    // The report entry is filled from the raw text before creation, so a skipped node is still
    // listed with its type, name and tree path. The context is cleared on both exits, so later
    // problems are not charged to this node.
    void ReadNode(const TSceneElement& element, const char* listName, std::vector<TNode*>& list)
    {
        Count();
        TSceneLoadReport::NodeEntry entry;
        entry.list = listName;
        entry.line = element.Line();
        // When Type is absent, entry.type stays empty and Create turns that into the "without a
        // Type" problem.
        element.ReadText("Type", entry.type, TSceneElement::kOptional);
        TSceneElement nameElement = element.Child("Name");
        if (nameElement && nameElement.Value()) {
            entry.name = nameElement.Value();
        }
        TSceneElement pathElement = element.Child("TreePath");
        if (pathElement && pathElement.Value()) {
            entry.treePath = pathElement.Value();
        }
        report_.SetContext("node " + Quoted(entry.name.c_str()) + " (" + Quoted(entry.type.c_str()) + ")");

        TNode* node = Create(element, entry.type.c_str());
        if (!node) {
            ++report_.skippedCount;
            report_.nodes.push_back(std::move(entry));
            report_.ClearContext();
            return;
        }
        const TNode_Desc* desc = node->GetDesc();
        // A mismatch is noted, but the node still goes into the list it was found in. For example,
        // a SaverController under SceneObjects loads into the objects list with one problem.
        const bool controllerType = std::strcmp(desc->GetListKind(), kControllerKind) == 0;
        if (controllerType != (std::strcmp(listName, kControllersElement) == 0)) {
            report_.AddProblem(element.Line(), "listed under %s although its type belongs to %s", listName,
                               controllerType ? kControllersElement : kObjectsElement);
        }

        // Name and TreePath are read a second time into a fixed kNodeNameSize buffer for the node
        // itself, while the report keeps the strings taken above.
        char text[kNodeNameSize] = {};
        if (element.ReadText("Name", text)) {
            node->SetName(text);
        }
        // Emptied so that the tree path read starts from an empty buffer instead of the name just
        // read.
        text[0] = '\0';
        if (element.ReadText("TreePath", text)) {
            node->SetTreePath(text);
        }
        // Without Properties the node keeps its constructed values, and LoadProperties and
        // AfterLoad do not run; a problem is noted but the node is still loaded.
        if (TSceneElement properties = element.Child("Properties")) {
            ReadStandardProperties(properties, *node, *desc);
        } else {
            report_.AddProblem(element.Line(), "missing element \"Properties\"");
        }
        // Set once the properties are in, the same value CloneNode gives a copy.
        node->transformDirty = 2;
        ReadModifiers(element, *node, entry);
        entry.loaded = true;
        report_.nodes.push_back(std::move(entry));
        report_.ClearContext();
        list.push_back(node);
    }

    // Returns null in three cases, each with its own problem: an empty type, a type the registry
    // does not know, and a known type whose descriptor has no factory or whose factory returns
    // null.
    TNode* Create(const TSceneElement& element, const char* type)
    {
        if (!*type) {
            report_.AddProblem(element.Line(), "node without a \"Type\"; skipped");
            return nullptr;
        }
        TNode_Desc* desc = registry_.FindNodeDesc(type);
        if (!desc) {
            report_.AddProblem(element.Line(), "unknown node type %s; skipped", Quoted(type).c_str());
            return nullptr;
        }
        TNode* node = desc->HasFactory() ? desc->Create() : nullptr;
        if (!node) {
            report_.AddProblem(element.Line(), "node type %s is not available in this build; skipped",
                               Quoted(type).c_str());
        }
        return node;
    }

    // The descriptor's flags choose the standard values read, under the same conditions WriteNode
    // writes them. The value container belongs to the descriptor, not the node, so it is bound to
    // this node only for ReadAll. The type's own LoadProperties runs after the standard values,
    // and AfterLoad runs last.
    void ReadStandardProperties(const TSceneElement& properties, TNode& node, const TNode_Desc& desc)
    {
        properties.ReadBool("ActiveOnStartUp", node.activeOnStartUp);
        properties.ReadBool("ShowOnStartUp", node.showOnStartUp);
        if (desc.HasPosition()) {
            properties.ReadFloat("x", node.position.x);
            properties.ReadFloat("y", node.position.y);
            properties.ReadFloat("z", node.position.z);
        }
        if (desc.HasScale()) {
            properties.ReadFloat("sx", node.scale.x);
            properties.ReadFloat("sy", node.scale.y);
            properties.ReadFloat("sz", node.scale.z);
        }
        if (desc.HasRotation()) {
            properties.ReadMatrix("Mat_Rotate", node.rotation);
        }
        if (TValueContainer* container = desc.GetValueContainer()) {
            container->BindTo(&node);
            container->ReadAll(properties);
            container->BindTo(nullptr);
        }
        node.LoadProperties(properties);
        node.AfterLoad();
    }

    // A GFX without a Type is skipped before Count and does not raise skippedCount. An unknown
    // type, a type whose attach list lacks this node's type, and a failed factory are each
    // counted, noted and skipped. Created modifiers are attached before their properties load and
    // are kept in file order, and entry.modifiers lists just their types.
    void ReadModifiers(const TSceneElement& element, TNode& node, TSceneLoadReport::NodeEntry& entry)
    {
        const char* nodeType = node.GetDesc()->GetTypeName();
        for (TSceneElement gfx = element.Child("GFX"); gfx; gfx = gfx.Next("GFX")) {
            std::string type;
            if (!gfx.ReadText("Type", type, TSceneElement::kOptional)) {
                report_.AddProblem(gfx.Line(), "modifier without a \"Type\"; skipped");
                continue;
            }
            Count();
            TNode_GFX_Desc* desc = registry_.FindGfxDesc(type.c_str());
            if (!desc || !registry_.CanAttach(nodeType, type.c_str())) {
                g_Log.Write("GFX type %s not found. That may lead to crash editor.", type.c_str());
                if (!desc) {
                    report_.AddProblem(gfx.Line(), "unknown modifier type %s; skipped", Quoted(type.c_str()).c_str());
                } else {
                    report_.AddProblem(gfx.Line(), "modifier %s may not be attached to a %s node; skipped",
                                       Quoted(type.c_str()).c_str(), nodeType);
                }
                ++report_.skippedCount;
                continue;
            }
            TNode_GFX* modifier = desc->Create();
            if (!modifier) {
                report_.AddProblem(gfx.Line(), "modifier type %s is not available in this build; skipped",
                                   Quoted(type.c_str()).c_str());
                ++report_.skippedCount;
                continue;
            }
            modifier->AttachTo(&node);
            if (TSceneElement properties = gfx.Child("Properties")) {
                modifier->LoadProperties(properties);
            }
            node.modifiers.push_back(modifier);
            entry.modifiers.push_back(type);
        }
    }

    TScene& scene_;
    const TTypeRegistry& registry_;
    TSceneLoadReport& report_;
};

// Returns E_FAIL only when the root is missing. Missing lists, unknown types and the like still
// give D3D_OK, with problems in the report. NumofNodes stays 0 when absent and serves only as the
// progress total.
HRESULT LoadDocument(TScene& scene, tinyxml2::XMLDocument& document, const TTypeRegistry& registry,
                     TSceneLoadReport& report)
{
    tinyxml2::XMLElement* root = document.FirstChildElement("Scene");
    if (!root) {
        report.AddProblem(0, "no \"Scene\" element");
        return E_FAIL;
    }
    TSceneElement sceneElement(root, &report);
    int32_t declared = 0;
    sceneElement.ReadInt("NumofNodes", declared);
    report.declaredCount = declared;
    sceneElement.ReadFloat("xc", scene.view.x);
    sceneElement.ReadFloat("yc", scene.view.y);
    sceneElement.ReadFloat("zc", scene.view.z);
    sceneElement.ReadFloat("alpha", scene.view.alpha);
    sceneElement.ReadFloat("betta", scene.view.betta);
    sceneElement.ReadInt("folder_index", scene.folderIndex);
    if (TSceneElement folders = sceneElement.Child("sceneFolders")) {
        for (TSceneElement folder = folders.Child("Folder"); folder; folder = folder.Next("Folder")) {
            TSceneFolder entry;
            folder.ReadText("path", entry.path);
            folder.ReadInt("state", entry.state);
            scene.folders.push_back(entry);
        }
    }

    // The lists are read between BeginProgress and EndProgress, followed by one update of 0
    // seconds once every node is in place.
    scene.BeginProgress();
    Reader reader(scene, registry, report);
    // Objects are read before controllers, the same order Write uses. Both scene lists are
    // appended to, not cleared.
    reader.ReadList(sceneElement, kObjectsElement, scene.Objects());
    reader.ReadList(sceneElement, kControllersElement, scene.Controllers());
    scene.EndProgress();
    scene.Update(0.0f);
    return D3D_OK;
}

// A parse failure is reported with TinyXML-2's error line and text before any scene field is
// touched.
HRESULT ParseAndLoad(TScene& scene, const char* data, size_t size, const TTypeRegistry& registry,
                     TSceneLoadReport& report)
{
    tinyxml2::XMLDocument document;
    if (document.Parse(data, size) != tinyxml2::XML_SUCCESS) {
        report.AddProblem(document.ErrorLineNum(), "not a readable XML document: %s", document.ErrorStr());
        return E_FAIL;
    }
    return LoadDocument(scene, document, registry, report);
}

// Writes one Node in the order ReadNode reads it: Name, TreePath, Type, then Properties with the
// standard values before the type's SaveProperties, then one GFX per modifier in vector order.
// With no descriptor the type is written empty; position and scale are still written, but rotation
// and the value container are not.
void WriteNode(TSceneWriter& writer, TNode& node)
{
    TNode_Desc* desc = node.GetDesc();
    writer.BeginElement("Node");
    writer.WriteText("Name", node.GetName());
    writer.WriteText("TreePath", node.GetTreePath());
    writer.WriteText("Type", desc ? desc->GetTypeName() : "");
    writer.BeginElement("Properties");
    writer.WriteBool("ActiveOnStartUp", node.activeOnStartUp);
    writer.WriteBool("ShowOnStartUp", node.showOnStartUp);
    if (!desc || desc->HasPosition()) {
        writer.WriteFloat("x", node.position.x);
        writer.WriteFloat("y", node.position.y);
        writer.WriteFloat("z", node.position.z);
    }
    if (!desc || desc->HasScale()) {
        writer.WriteFloat("sx", node.scale.x);
        writer.WriteFloat("sy", node.scale.y);
        writer.WriteFloat("sz", node.scale.z);
    }
    if (desc && desc->HasRotation()) {
        writer.WriteMatrix("Mat_Rotate", node.rotation);
    }
    if (TValueContainer* container = desc ? desc->GetValueContainer() : nullptr) {
        container->BindTo(&node);
        container->WriteAll(writer);
        container->BindTo(nullptr);
    }
    node.SaveProperties(writer);
    writer.EndElement("Properties");
    for (TNode_GFX* modifier : node.modifiers) {
        TNode_GFX_Desc* gfxDesc = modifier->GetDesc();
        writer.BeginElement("GFX");
        writer.WriteText("Type", gfxDesc ? gfxDesc->GetTypeName() : "");
        writer.BeginElement("Properties");
        modifier->SaveProperties(writer);
        writer.EndElement("Properties");
        writer.EndElement("GFX");
    }
    writer.EndElement("Node");
}

// Nodes marked internal are left out. The list element is written even when empty, so ReadList
// finds it on reload.
void WriteList(TSceneWriter& writer, const char* name, const std::vector<TNode*>& list)
{
    writer.BeginElement(name);
    for (TNode* node : list) {
        if (!node->internal) {
            WriteNode(writer, *node);
        }
    }
    writer.EndElement(name);
}

}  // namespace

// Without a report, problems still reach the log through the local one. Open and read failures
// return E_FAIL before the scene is touched, and the path is recorded only when loading returns
// D3D_OK.
HRESULT TSceneFile::Load(TScene& scene, const char* path, const TTypeRegistry& registry, TSceneLoadReport* report)
{
    TSceneLoadReport localReport;
    TSceneLoadReport& notes = report ? *report : localReport;
    std::string data;
    switch (platform::ReadWholeFile(path ? path : "", data)) {
    case platform::ReadResult::CannotOpen: notes.AddProblem(0, "cannot open %s", Quoted(path).c_str()); return E_FAIL;
    case platform::ReadResult::CannotRead: notes.AddProblem(0, "cannot read %s", Quoted(path).c_str()); return E_FAIL;
    case platform::ReadResult::Ok: break;
    }
    HRESULT result = ParseAndLoad(scene, data.data(), data.size(), registry, notes);
    if (result == D3D_OK) {
        RecordPath(scene, path);
    }
    return result;
}

// A null data pointer is read as zero bytes. No path is recorded, so the scene's folder and file
// name stay as they were.
HRESULT TSceneFile::LoadFromMemory(TScene& scene, const char* data, size_t size, const TTypeRegistry& registry,
                                   TSceneLoadReport* report)
{
    TSceneLoadReport localReport;
    TSceneLoadReport& notes = report ? *report : localReport;
    if (!data) {
        data = "";
        size = 0;
    }
    return ParseAndLoad(scene, data, size, registry, notes);
}

// Applies the two checks that make loading return E_FAIL once the text is in hand, namely parsing
// and the Scene root, and nothing deeper. A document it accepts may still load with problems.
bool TSceneFile::Accepts(const char* data, size_t size, std::string* reason)
{
    tinyxml2::XMLDocument document;
    if (document.Parse(data ? data : "", data ? size : 0) != tinyxml2::XML_SUCCESS) {
        if (reason) {
            *reason = "line " + std::to_string(document.ErrorLineNum()) + ": not a readable XML document";
        }
        return false;
    }
    if (!document.FirstChildElement("Scene")) {
        if (reason) {
            *reason = "no \"Scene\" element";
        }
        return false;
    }
    return true;
}

// NumofNodes counts every node in both lists plus each node's modifiers. Two objects with one
// modifier each and one controller give (1+1)+(1+1)+1 = 5.
std::string TSceneFile::Write(TScene& scene)
{
    int32_t count = 0;
    for (const std::vector<TNode*>* list : {&scene.Objects(), &scene.Controllers()}) {
        for (const TNode* node : *list) {
            count += 1 + int32_t(node->modifiers.size());
        }
    }
    // Starting at level 1 indents Scene by two spaces and each element below it by two more per
    // level; the declaration line itself is not indented.
    TSceneWriter writer(1);
    writer.WriteDeclaration();
    writer.BeginElement("Scene");
    writer.WriteInt("NumofNodes", count);
    writer.WriteFloat("xc", scene.view.x);
    writer.WriteFloat("yc", scene.view.y);
    writer.WriteFloat("zc", scene.view.z);
    writer.WriteFloat("alpha", scene.view.alpha);
    writer.WriteFloat("betta", scene.view.betta);
    writer.WriteInt("folder_index", scene.folderIndex);
    // The folder container is written even when the scene has no folders.
    writer.BeginElement("sceneFolders");
    for (const TSceneFolder& folder : scene.folders) {
        writer.BeginElement("Folder");
        writer.WriteText("path", folder.path);
        writer.WriteInt("state", folder.state);
        writer.EndElement("Folder");
    }
    writer.EndElement("sceneFolders");
    WriteList(writer, kObjectsElement, scene.Objects());
    WriteList(writer, kControllersElement, scene.Controllers());
    writer.EndElement("Scene");
    return writer.TakeText();
}

// A null or empty path fails before the document is built. The exact target lookup writes the file
// named, and the path is recorded only after the write succeeds.
HRESULT TSceneFile::Save(TScene& scene, const char* path)
{
    if (!path || !*path) {
        g_Log.Write("Scene: cannot save without a file name");
        return E_FAIL;
    }
    if (!platform::WriteFileAtomically(path, Write(scene), platform::TargetLookup::Exact)) {
        g_Log.Write("Scene: cannot write %s", path);
        return E_FAIL;
    }
    RecordPath(scene, path);
    return D3D_OK;
}

void TSceneFile::RecordPath(TScene& scene, const char* path)
{
    std::string full = path ? path : "";
    std::error_code error;
    std::string workingDirectory = std::filesystem::current_path(error).string();
    std::string relative = full;
    if (!error && !workingDirectory.empty() && full.size() > workingDirectory.size() &&
        full.compare(0, workingDirectory.size(), workingDirectory) == 0 &&
        (full[workingDirectory.size()] == '/' || full[workingDirectory.size()] == '\\')) {
        relative = full.substr(workingDirectory.size());
    }
    size_t separator = relative.find_last_of("/\\");
    if (separator == std::string::npos) {
        scene.sceneFolder.clear();
        scene.sceneFileName = relative;
    } else {
        scene.sceneFolder = relative.substr(0, separator + 1);
        scene.sceneFileName = relative.substr(separator + 1);
    }
}
