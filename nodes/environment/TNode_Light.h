#pragma once
// What the three light types share: a colour other drawing reads, a marker mesh the editor shows,
// and a panel of three colour sliders and a swatch. Lights draw nothing while a scene plays
// unless helpers are shown.

#include <string>

#include "nodes/logic/EditorMeshes.h"
#include "platform/gpu/D3D9Types.h"
#include "scene/TNode.h"

class TNode_Light : public TNode {
public:
    static constexpr int kDrawKey = 0;

    void Init() override;
    void Release() override;
    void Update(float seconds) override;
    void Render() override;
    void ShowPanel(bool show) override;
    void SyncPanel() override;
    void OnPanelEvent() override;

    // The colour as the editor's swatch shows it: opaque, each channel × 255 held to 0 … 255.
    D3DCOLOR SwatchColour() const;

    float R = 1.0f, G = 1.0f, B = 1.0f;

protected:
    virtual const char* TypeName() const = 0;
    virtual EditorMesh Marker() const = 0;
    virtual const char* Panel() const = 0;
    // The widget names' prefix: "IDAL_", "IDDL_" or "IDPL_".
    virtual const char* WidgetPrefix() const = 0;
    // What the type's panel has beyond the colour.
    virtual void SyncExtraWidgets() {}
    virtual bool OnExtraPanelEvent() { return false; }
    // The name of one of this panel's widgets.
    std::string Widget(const char* suffix) const { return std::string(WidgetPrefix()) + suffix; }

private:
    static void Draw(TNode* node);
};
