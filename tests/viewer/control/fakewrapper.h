/*
 * Stands in for the document engine behind the viewer. WrapperScript holds the answers a test sets
 * up and the log it reads back, and FakeWrapper reads that script by reference on every call, so a
 * test may change an answer between calls. OpenFile sets the open flag from openResult and
 * CloseFile clears it. DocumentType and Draw depend on that flag, and Draw also needs a surface
 * from setDrawingSurface first. Rotation is the one piece of state the wrapper keeps apart from
 * the script.
 */
#pragma once

#include "platform/gdi/picturebox.h"
#include "viewer/control/documentwrapper.h"
#include "viewer/model/cls_layer.h"

#include <QStringList>

// A scripted document wrapper: answers what its script says and logs what it is asked to do.
// Draw fills the page rectangle (10, 10)-(60, 60) in grey, so a test sees the page under the
// markups.
struct WrapperScript {
    // Only 1 counts as success: OpenFile marks the document open just when this is 1, and returns
    // the value unchanged either way.
    int32_t openResult = 1;
    int32_t documentType = 2;
    QString filterName = QStringLiteral("EngFilterPDF");
    int16_t totalPages = 2;
    bool runningTotal = false;
    bool hasLayers = true;
    QStringList fontPaths;
    QStringList xrefPaths;
    QStringList log; // "SetSurface", "OpenFile <path>", "Rotate 90", "Draw", "CloseFile"
};

class FakeWrapper : public DocumentWrapper {
public:
    // Keeps a reference, not a copy, so the script must outlive the wrapper and any edit to it
    // shows in later answers.
    explicit FakeWrapper(WrapperScript& script) : m_s(script) {}

    void setDrawingSurface(PictureBox* surface) override {
        m_surface = surface;
        m_s.log << QStringLiteral("SetSurface");
    }
    int32_t OpenFile(const QString& path, bool gather) override {
        m_s.log << QStringLiteral("OpenFile %1 %2").arg(path).arg(gather);
        m_open = m_s.openResult == 1;
        return m_s.openResult;
    }
    void CloseFile() override {
        m_s.log << QStringLiteral("CloseFile");
        m_open = false;
    }
    // Reports 0 while closed, so a failed open or a CloseFile hides the scripted type.
    int32_t DocumentType() override { return m_open ? m_s.documentType : 0; }
    QString FilterName() override { return m_s.filterName; }
    // Without layers the answer is nullopt rather than an empty list; with layers it is one newly
    // made default layer on each call, so two calls never share a layer object.
    std::optional<QList<std::shared_ptr<cls_Layer>>> LayerCollection() override {
        if (!m_s.hasLayers)
            return std::nullopt;
        return QList<std::shared_ptr<cls_Layer>>{std::make_shared<cls_Layer>()};
    }
    std::optional<QStringList> FontPaths() override { return m_s.fontPaths; }
    std::optional<QStringList> XrefPaths() override { return m_s.xrefPaths; }
    int16_t TotalPages() override { return m_s.totalPages; }
    bool RunningTotalPages() override { return m_s.runningTotal; }
    int16_t CurrentPage() override { return 1; }
    double CurrentZoomLevel() override { return 1; }
    int32_t CurrentCentreX() override { return 0; }
    int32_t CurrentCentreY() override { return 0; }
    int32_t CurrentLeft() override { return 0; }
    int32_t CurrentTop() override { return 0; }
    int16_t CurrentRotation() override { return m_rotation; }
    void Draw() override {
        m_s.log << QStringLiteral("Draw");
        // Before a surface is set, or while no document is open, Draw only logs.
        if (m_open && m_surface)
            m_surface->FilledBox(10, 10, 60, 60, 0x808080);
    }
    void Rotate(int16_t amount) override {
        m_s.log << QStringLiteral("Rotate %1").arg(amount);
        // The sum is reduced with %, so a rotation of 270 turned by 180 gives 450 % 360 = 90.
        m_rotation = int16_t((m_rotation + amount) % 360);
    }

private:
    WrapperScript& m_s;
    // Not owned here; it is set only by setDrawingSurface.
    PictureBox* m_surface = nullptr;
    bool m_open = false;
    int16_t m_rotation = 0;
};
