#pragma once

#include "platform/engine/engine.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <functional>

// A scriptable document engine for exact tests of its callers. The script says what the
// documents answer; every call to the engine (factory, document, contents, pages, layer table)
// and to each view is appended to `log` in order, one line each, for example:
//   "Open a.pdf", "Set UseNativeFonts true 2", "Contents", "TotalNodes -1", "Item 3",
//   "Item first", "Layers", "view1 Begin 2", "view1 Set HDC", "view1 Set BackColor 16777215",
//   "view1 Translate -1000,-500,0", "view1 Scale 0.4,0.4,0.4", "view1 Apply 0,1,-1,0,0,0",
//   "view2 Reset", "view2 Rotate 90", "view2 Get", "view1 Box", "view1 Output 0,0,800,600",
//   "Draw 2 view1", "Show 1 true", "Close"
// Numbers are written with up to 15 significant digits. Views are numbered in creation order.
// A member named in `failing` (by its first log word, e.g. "Item", or its whole line, e.g.
// "Item 3") raises VbError 5 instead of answering, after its line is logged.
struct FakeScript {
    bool opens = true;    // false: Open answers none
    bool hasPages = true; // false: Item answers none for every page
    QString filterName = QStringLiteral("EngFilterPDF");
    int32_t docType = 2;
    // Successive answers of TotalNodes; the last one repeats. Empty: the page count at once.
    QList<int32_t> totalNodes;
    int32_t pageCount = 1;                            // pages 1..pageCount exist
    std::array<double, 4> mediaBox{0, 2000, 0, 1000}; // min x, max x, min y, max y
    QHash<int32_t, std::array<double, 4>> pageBoxes;  // per page, over mediaBox
    bool directionX = true;
    bool directionY = false;
    bool hasLayers = false;
    QList<EngineLayer> layers;
    // Raised at the first Contents call, in order.
    QStringList fontPaths;
    QStringList xrefPaths;
    QSet<QString> failing;
    // When set, a page's Draw paints through it after logging (the view's canvas and transform
    // are the view's own).
    std::function<void(EngineView& view, int32_t page)> drawPage;
};

class FakeEngine : public Engine {
public:
    FakeScript script;
    QStringList log;
    // Views made so far, in creation order (alive or not).
    int views = 0;

    std::unique_ptr<EngineFactory> newFactory() override;
    std::unique_ptr<EngineView> newView() override;

    // The log lines that start with prefix (e.g. "view1 "), prefix removed.
    QStringList linesOf(const QString& prefix) const;
    // Appends the line, then raises when the member is scripted to fail.
    void call(const QString& line);
};
