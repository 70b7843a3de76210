// The scene editor's file commands, with dialogs answered as a user or a script would: the
// dialogs ask for what they should, the file chosen is the file used wherever it lies, New
// forgets the file, a file that cannot be loaded leaves the open scene alone, a failed save
// says so and keeps the changes unsaved, unsaved changes are asked about before anything drops
// them (cancel cancels), the title shows the file and the changes, and when nobody can be asked
// the changes go to a recovery file that the next start tells about.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "TempWorkingDirectory.h"
#include "editor/CSceneDocument.h"
#include "media/mesh/CBufferManager.h"
#include "nodes/NodeFactories.h"
#include "platform/UiServices.h"
#include "scene/TNode.h"
#include "scene/TScene.h"
#include "scene/TSceneFile.h"
#include "scene/TTypeRegistry.h"

namespace {

namespace fs = std::filesystem;
using platform::Answer;
using platform::DialogAnswer;

// Headless, and keeping every file dialog's request.
class RecordingUi : public platform::HeadlessUiServices {
public:
    // Records the request and then lets the headless services answer it. A dialog that a queued
    // answer stands in for never reaches this method, so requests holds only the dialogs nobody
    // answered, which come back cancelled.
    std::optional<std::string> ChooseFileToOpen(const platform::FileDialogRequest& request) override
    {
        requests.push_back(request);
        return HeadlessUiServices::ChooseFileToOpen(request);
    }
    std::optional<std::string> ChooseFileToSave(const platform::FileDialogRequest& request) override
    {
        requests.push_back(request);
        return HeadlessUiServices::ChooseFileToSave(request);
    }
    // Every request that reached the services, in call order; the tests read its size and fields.
    std::vector<platform::FileDialogRequest> requests;
};

class SceneDocument : public testing::Test {
protected:
    // Each test starts with the node types registered, an empty global scene, an inited buffer
    // manager, this fixture's recording services and no queued answers. Data/Scenes is made
    // relative to the working directory, which lies in the test's folder, since the dialog test
    // expects it to match At("Data/Scenes").
    void SetUp() override
    {
        InitNodeTypes();
        g_Scene.Reset();
        g_BufferManager.Init(nullptr);
        platform::SetUiServices(&ui);
        platform::ClearDialogAnswers();
        fs::create_directories("Data/Scenes");
    }
    // Undoes SetUp's global changes so no scene, services or answers reach the next test; the
    // services are unset before the fixture's ui member is destroyed.
    void TearDown() override
    {
        platform::ClearDialogAnswers();
        platform::SetUiServices(nullptr);
        g_Scene.Reset();
        g_BufferManager.ReleaseAll();
    }

    // A trigger named `name` added to the scene, as the editor adds what it makes.
    void Add(const char* name)
    {
        // Adding straight to g_Scene bypasses the document, so the MarkEdited call afterwards is
        // what makes the change count as unsaved for the ask-before-dropping tests.
        TNode* node = g_TypeRegistry.CreateNode("Triger");
        ASSERT_NE(node, nullptr);
        node->SetName(name);
        g_Scene.AddNode(node);
        document.MarkEdited();
    }
    // The names of the scene's objects in list order, so a whole scene can be compared with one
    // vector.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const TNode* node : g_Scene.Objects()) {
            names.emplace_back(node->GetName());
        }
        return names;
    }
    // An absolute path inside the test's folder; the document reports absolute paths even when it
    // is given relative ones, so the tests compare against this.
    std::string At(const std::string& relative) const { return (fs::path(folder.Path()) / relative).string(); }
    // A scene file holding triggers of these names, written as the editor writes it.
    void WriteScene(const std::string& path, const std::vector<const char*>& names)
    {
        // A separate scene is built so that writing a file never touches g_Scene or the document's
        // edited state.
        TScene scene;
        for (const char* name : names) {
            TNode* node = g_TypeRegistry.CreateNode("Triger");
            node->SetName(name);
            scene.AddNode(node);
        }
        // Parent folders are made first, so paths such as elsewhere/Garden.xml can be written;
        // binary mode keeps the bytes exactly as TSceneFile::Write returns them.
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << TSceneFile::Write(scene);
    }
    // Cancel is only a filler default: for Open and Save answers the path is the answer, and only
    // Confirm answers use the Answer value.
    static void Queue(DialogAnswer::Kind kind, const std::string& path, Answer answer = Answer::Cancel)
    {
        platform::QueueDialogAnswer({kind, path, answer});
    }

    // Declared first, so it is constructed before, and destroyed after, the members that follow;
    // document works on the global scene rather than owning one.
    TempWorkingDirectory folder;
    RecordingUi ui;
    CSceneDocument document{g_Scene};
};

TEST_F(SceneDocument, DialogsAskForASceneFileStartingInDataScenes)
{
    // No answer is queued, so both dialogs come back cancelled and both commands report false.
    EXPECT_FALSE(document.Open());
    EXPECT_FALSE(document.SaveAs());
    ASSERT_EQ(ui.requests.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const platform::FileDialogRequest& request = ui.requests[i];
        // The two requests differ only in their titles, whose exact casing is part of the check.
        EXPECT_EQ(request.title, i == 0 ? "Select Scene to Load" : "Select Scene to save");
        ASSERT_EQ(request.filters.size(), 1u);
        EXPECT_EQ(request.filters[0].label, "Scene file (*.xml)");
        EXPECT_EQ(request.filters[0].pattern, "*.xml");
        // The start folder is the absolute Data/Scenes path with a trailing slash.
        EXPECT_EQ(request.folder, At("Data/Scenes") + "/");
        EXPECT_EQ(request.presetName, "*.xml");
        EXPECT_EQ(request.defaultExtension, ".xml");
    }
    EXPECT_EQ(document.Path(), "") << "cancelled dialogs change nothing";
}

TEST_F(SceneDocument, TheFileChosenIsTheFileReadAndWrittenWhereverItLies)
{
    WriteScene(At("elsewhere/Garden.xml"), {"Gate"});
    // The relative answer is resolved against the working directory, so the document's path comes
    // back absolute.
    Queue(DialogAnswer::Kind::Open, "elsewhere/Garden.xml");
    ASSERT_TRUE(document.Open());
    EXPECT_EQ(document.Path(), At("elsewhere/Garden.xml"));
    EXPECT_EQ(Names(), std::vector<std::string>{"Gate"});
    // sceneFileName keeps only the file name, not its folder.
    EXPECT_EQ(g_Scene.sceneFileName, "Garden.xml");
    Add("Fence");
    // Save goes back to the opened file outside Data/Scenes; the reread finds two objects, Gate
    // plus Fence.
    ASSERT_TRUE(document.Save());
    EXPECT_FALSE(fs::exists(At("Data/Scenes/Garden.xml"))) << "not moved into Data/Scenes";
    TScene reread;
    ASSERT_EQ(TSceneFile::Load(reread, At("elsewhere/Garden.xml").c_str(), g_TypeRegistry), D3D_OK);
    EXPECT_EQ(reread.Objects().size(), 2u);

    // A file whose name differs only in letter case is another file.
    WriteScene(At("Data/Scenes/Scene.xml"), {"Kept"});
    // A snapshot of the existing file, so any overwrite by the save to scene.xml would show.
    const std::string before = folder.Read("Data/Scenes/Scene.xml");
    Queue(DialogAnswer::Kind::Save, At("Data/Scenes/scene.xml"));
    ASSERT_TRUE(document.SaveAs());
    EXPECT_EQ(folder.Read("Data/Scenes/Scene.xml"), before);
    EXPECT_TRUE(fs::exists(At("Data/Scenes/scene.xml")));
    EXPECT_EQ(document.Path(), At("Data/Scenes/scene.xml"));
}

TEST_F(SceneDocument, NewForgetsTheFileSoTheNextSaveAsksForOne)
{
    Add("Gate");
    ASSERT_TRUE(document.SaveTo("first.xml"));
    const std::string first = folder.Read("first.xml");
    // A folder entry is added so that New can be seen to clear the folders as well as the objects.
    g_Scene.folders.push_back({"FX", 1});
    ASSERT_TRUE(document.New());
    EXPECT_EQ(document.Path(), "");
    EXPECT_EQ(g_Scene.sceneFileName, "");
    EXPECT_TRUE(g_Scene.Objects().empty());
    EXPECT_TRUE(g_Scene.folders.empty());
    EXPECT_FALSE(document.Edited());

    Add("Fence");
    Queue(DialogAnswer::Kind::Save, "second.xml");
    ASSERT_TRUE(document.Save());
    // requests stays empty because the queued Save answer was taken before the services' file
    // dialog was reached.
    EXPECT_EQ(ui.requests.size(), 0u) << "the script's answer stood in for the dialog";
    EXPECT_EQ(platform::QueuedDialogAnswerCount(), 0u) << "the save dialog was asked";
    // The earlier file is untouched, which shows that New made Save ask for a file instead of
    // reusing first.xml.
    EXPECT_EQ(folder.Read("first.xml"), first);
    EXPECT_EQ(document.Path(), At("second.xml"));
}

TEST_F(SceneDocument, AFileThatCannotBeLoadedLeavesTheOpenSceneAndItsName)
{
    WriteScene(At("good.xml"), {"Gate", "Fence"});
    // The good file is loaded and then changed, so every failing case below is checked against one
    // known scene, name and edited state.
    ASSERT_TRUE(document.LoadFile("good.xml"));
    g_Scene.folders.push_back({"FX", 1});
    Add("Unsaved");
    // Each case pairs a file and its contents with a phrase the error text must contain, covering
    // a missing file, non-XML text, XML without a Scene element and a truncated document.
    const struct {
        const char* file;
        const char* contents;  // null: no such file
        const char* said;
    } cases[] = {
        {"missing.xml", nullptr, "cannot be read"},
        {"empty.xml", "", "is not a scene file"},
        {"text.xml", "not xml at all <", "is not a scene file"},
        {"other.xml", "<?xml version=\"1.0\"?><Project><Scene/></Project>", "no \"Scene\" element"},
        {"cut.xml", "<?xml version=\"1.0\"?>\n<Scene>\n<NumofNodes val=\"1\">", "not a readable XML document"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Null contents leave the file absent, which gives the cannot-be-read case.
        if (c.contents) {
            folder.Write(c.file, c.contents);
        }
        // Messages are cleared for each case, so exactly one error box is expected from each
        // failed load.
        ui.ClearMessages();
        EXPECT_FALSE(document.LoadFile(c.file));
        EXPECT_EQ(Names(), (std::vector<std::string>{"Gate", "Fence", "Unsaved"}));
        EXPECT_EQ(g_Scene.folders.size(), 1u);
        EXPECT_EQ(document.Path(), At("good.xml"));
        EXPECT_EQ(g_Scene.sceneFileName, "good.xml");
        EXPECT_TRUE(document.Edited());
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_EQ(ui.Messages()[0].icon, platform::MessageBoxIcon::Error);
        // The message must name both the file's absolute path and the reason.
        EXPECT_NE(ui.Messages()[0].text.find(At(c.file)), std::string::npos) << ui.Messages()[0].text;
        EXPECT_NE(ui.Messages()[0].text.find(c.said), std::string::npos) << ui.Messages()[0].text;
    }
}

TEST_F(SceneDocument, LoadingReplacesTheSceneItsFoldersAndItsName)
{
    WriteScene(At("a.xml"), {"A1"});
    WriteScene(At("b.xml"), {"B1", "B2"});
    ASSERT_TRUE(document.LoadFile("a.xml"));
    // An extra folder and a non-zero folderIndex are set, so the second load can be seen to reset
    // both instead of keeping or adding to them.
    g_Scene.folders.push_back({"Old", 0});
    g_Scene.folderIndex = 4;
    ASSERT_TRUE(document.LoadFile("b.xml"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"B1", "B2"}));
    EXPECT_TRUE(g_Scene.folders.empty()) << "the folders of the scene before do not pile up";
    EXPECT_EQ(g_Scene.folderIndex, 0);
    EXPECT_EQ(document.Path(), At("b.xml"));
    // A fresh load leaves no unsaved changes, even though the scene before it had been changed.
    EXPECT_FALSE(document.Edited());
}

TEST_F(SceneDocument, AFailedSaveSaysSoAndKeepsTheNameAndTheUnsavedChanges)
{
    Add("Gate");
    ASSERT_TRUE(document.SaveTo("kept.xml"));
    Add("Fence");
    // The folder does not exist, so the write fails; the document keeps the old path and name and
    // stays edited, because Fence is still unsaved.
    EXPECT_FALSE(document.SaveTo("no-such-folder/new.xml"));
    EXPECT_TRUE(document.Edited());
    EXPECT_EQ(document.Path(), At("kept.xml"));
    EXPECT_EQ(g_Scene.sceneFileName, "kept.xml");
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].icon, platform::MessageBoxIcon::Error);
    EXPECT_NE(ui.Messages()[0].text.find(At("no-such-folder/new.xml")), std::string::npos);

    // The same through Save, when the file's folder went away.
    fs::create_directories("gone");
    ASSERT_TRUE(document.SaveTo("gone/scene.xml"));
    Add("Post");
    // The folder is removed after the scene was saved into it, so a plain Save to the remembered
    // path fails.
    fs::remove_all("gone");
    EXPECT_FALSE(document.Save());
    EXPECT_TRUE(document.Edited());
    // Two messages: the first failure's and this one, because the messages were not cleared in
    // between.
    EXPECT_EQ(ui.Messages().size(), 2u);
}

// What each command does to unsaved changes for each answer to "Save changes to NAME?".
TEST_F(SceneDocument, UnsavedChangesAreAskedAboutAndCancelCancels)
{
    enum class Command { New, Open, Close };
    // Nine cases, each command with each answer: Yes and No carry the command out, Cancel stops
    // it, and only Yes writes the unsaved change into the case's file.
    const struct {
        Command command;
        Answer answer;
        bool carriedOut;
        bool saved;
    } cases[] = {
        {Command::New, Answer::Yes, true, true},        {Command::New, Answer::No, true, false},
        {Command::New, Answer::Cancel, false, false},   {Command::Open, Answer::Yes, true, true},
        {Command::Open, Answer::No, true, false},       {Command::Open, Answer::Cancel, false, false},
        {Command::Close, Answer::Yes, true, true},      {Command::Close, Answer::No, true, false},
        {Command::Close, Answer::Cancel, false, false},
    };
    WriteScene(At("other.xml"), {"Other"});
    for (const auto& c : cases) {
        // The case's index, taken from the pointer difference, names its own file (case0.xml to
        // case8.xml), so no case rereads another case's save.
        const std::string name = std::string("case") + std::to_string(&c - cases) + ".xml";
        SCOPED_TRACE(name);
        // Clear empties the scene but not the document's path; SaveTo then names this case's file,
        // leaving Gate saved and Unsaved pending.
        g_Scene.Clear();
        Add("Gate");
        ASSERT_TRUE(document.SaveTo(name));
        Add("Unsaved");
        ui.ClearMessages();
        bool done = false;
        switch (c.command) {
        case Command::New:
            Queue(DialogAnswer::Kind::Confirm, "", c.answer);
            done = document.New();
            break;
        case Command::Open:
            // Open needs a file answer besides the confirmation; with Yes or No, other.xml is
            // loaded once the question is answered.
            Queue(DialogAnswer::Kind::Open, "other.xml");
            Queue(DialogAnswer::Kind::Confirm, "", c.answer);
            done = document.Open();
            break;
        case Command::Close:
            Queue(DialogAnswer::Kind::Confirm, "", c.answer);
            done = document.ConfirmDiscard();
            break;
        }
        // Both queued answers are consumed, which shows that the question (and for Open, the file
        // dialog) was reached.
        EXPECT_EQ(platform::QueuedDialogAnswerCount(), 0u) << "the question was asked";
        EXPECT_EQ(done, c.carriedOut);
        TScene reread;
        ASSERT_EQ(TSceneFile::Load(reread, name.c_str(), g_TypeRegistry), D3D_OK);
        // Two objects in the file mean Yes wrote Unsaved; one means only the earlier save of Gate
        // is there.
        EXPECT_EQ(reread.Objects().size(), c.saved ? 2u : 1u);
        // Only when the command was cancelled is the scene checked to be untouched and still
        // edited.
        if (!c.carriedOut) {
            EXPECT_EQ(Names(), (std::vector<std::string>{"Gate", "Unsaved"}));
            EXPECT_TRUE(document.Edited());
        }
    }
}

TEST_F(SceneDocument, WithoutChangesNothingIsAskedAndAnUntitledSceneIsSavedAsWhenTheAnswerIsYes)
{
    // Nothing has changed, so New asks nothing and succeeds.
    ASSERT_TRUE(document.New());
    EXPECT_TRUE(ui.Questions().empty());
    Add("Gate");
    // Yes for an untitled scene opens a save dialog; with no Save answer queued it is cancelled,
    // so New fails and Gate stays.
    Queue(DialogAnswer::Kind::Confirm, "", Answer::Yes);
    EXPECT_FALSE(document.New()) << "the save dialog was cancelled, so nothing may be dropped";
    // The headless services log the save dialog among the questions as "save: " followed by the
    // dialog title.
    EXPECT_EQ(ui.Questions().back(), "save: Select Scene to save");
    EXPECT_EQ(Names(), std::vector<std::string>{"Gate"});
    Queue(DialogAnswer::Kind::Confirm, "", Answer::Yes);
    // This time the save dialog gets a name, so the scene is written to named.xml before New
    // clears it.
    Queue(DialogAnswer::Kind::Save, "named.xml");
    EXPECT_TRUE(document.New());
    EXPECT_TRUE(fs::exists(At("named.xml")));
    EXPECT_TRUE(g_Scene.Objects().empty());
}

TEST_F(SceneDocument, TheTitleShowsTheFileAndUnsavedChanges)
{
    // The title is bare when the scene is untitled and unchanged, gains " *" for unsaved changes,
    // and gains " - " plus the file name once there is a file.
    EXPECT_EQ(document.WindowTitle(), "Morvel");
    Add("Gate");
    EXPECT_EQ(document.WindowTitle(), "Morvel *");
    ASSERT_TRUE(document.SaveTo("Garden.xml"));
    EXPECT_EQ(document.WindowTitle(), "Morvel - Garden.xml");
    document.MarkEdited();
    EXPECT_EQ(document.WindowTitle(), "Morvel - Garden.xml *");
    EXPECT_EQ(document.DisplayName(), "Garden.xml");
    // No drops the change, so New returns the title to its untitled form.
    Queue(DialogAnswer::Kind::Confirm, "", Answer::No);
    ASSERT_TRUE(document.New());
    EXPECT_EQ(document.WindowTitle(), "Morvel");
}

TEST_F(SceneDocument, ChangesNobodyCanBeAskedAboutGoToARecoveryFileTheNextStartTellsAbout)
{
    // With no unsaved changes there is nothing to write, so no path comes back.
    EXPECT_EQ(document.WriteRecovery(), std::nullopt) << "nothing to keep";
    Add("Gate");
    const std::optional<std::string> untitled = document.WriteRecovery();
    ASSERT_TRUE(untitled);
    // An untitled scene's recovery goes to Data/Scenes/untitled.recovery.xml.
    EXPECT_EQ(*untitled, At("Data/Scenes/untitled.recovery.xml"));

    ASSERT_TRUE(document.SaveTo("elsewhere.xml"));
    // A named scene's recovery lies beside its file with .xml replaced, so elsewhere.xml gives
    // elsewhere.recovery.xml; RecoveryPath only computes the path and writes nothing.
    EXPECT_EQ(document.RecoveryPath(), At("elsewhere.recovery.xml"));
    fs::create_directories("scenes");
    ASSERT_TRUE(document.SaveTo("scenes/Garden.xml"));
    Add("Fence");
    const std::optional<std::string> named = document.WriteRecovery();
    ASSERT_TRUE(named);
    EXPECT_EQ(*named, At("scenes/Garden.recovery.xml"));
    // Writing a recovery neither moves the document to the recovery file nor clears its edited
    // state.
    EXPECT_EQ(document.Path(), At("scenes/Garden.xml")) << "the scene keeps its own file";
    EXPECT_TRUE(document.Edited());

    TScene recovered;
    ASSERT_EQ(TSceneFile::Load(recovered, named->c_str(), g_TypeRegistry), D3D_OK);
    // The recovery holds both Gate and Fence, the scene as edited.
    EXPECT_EQ(recovered.Objects().size(), 2u);

    // Once the untitled recovery is deleted, only Garden's is left on disk, so one file is
    // reported with a message naming it, and a second call reports none.
    fs::remove(*untitled);
    EXPECT_EQ(CSceneDocument::TellAboutRecoveries(), 1) << "a recovery file removed since is not told about";
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text, "Unsaved changes from the last session were kept in " + *named + ".");
    EXPECT_EQ(CSceneDocument::TellAboutRecoveries(), 0) << "told once";
}

}  // namespace
