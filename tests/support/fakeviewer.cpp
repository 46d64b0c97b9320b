#include "support/fakeviewer.h"

#include "kit/cls_language.h"

#include <QPainter>

// Each viewer gets its own language object, made at construction, so two viewers never share one.
FakeViewerControl::FakeViewerControl(QWidget* parent, FakeViewerScript& script)
    : QWidget(parent), language(std::make_shared<cls_Language>()), m_script(script) {
    setObjectName(QStringLiteral("FakeViewerControl"));
}

std::shared_ptr<cls_Language> FakeViewerControl::LanguageObject() const {
    log(QStringLiteral("LanguageObject"));
    return language;
}
void FakeViewerControl::setCurrentUserName(const QString& name) {
    log(QStringLiteral("CurrentUserName ") + name);
}
void FakeViewerControl::setCurrentContactID(const QString& id) {
    log(QStringLiteral("CurrentContactID ") + id);
}
void FakeViewerControl::setFileName(const QString& name) {
    log(QStringLiteral("FileName ") + name);
}
int16_t FakeViewerControl::LoadImage(const QString& sFile, const QString& sFileID) {
    log(QStringLiteral("LoadImage %1 %2").arg(sFile, sFileID));
    return m_script.loadResult;
}
void FakeViewerControl::LoadRedlines(const QString& vXML) {
    log(QStringLiteral("LoadRedlines ") + vXML);
}
void FakeViewerControl::setCanRedline(bool on) {
    log(QStringLiteral("CanRedline %1").arg(int(on)));
}
void FakeViewerControl::setXMLXrefs(const QString& xml) {
    log(QStringLiteral("XMLXrefs ") + xml);
}
void FakeViewerControl::setFileInfo(const QString& name, const QString& value) {
    log(name + QLatin1Char(' ') + value);
}
void FakeViewerControl::setGeometryTwips(int left, int top, int width, int height) {
    log(QStringLiteral("Geometry %1,%2,%3,%4").arg(left).arg(top).arg(width).arg(height));
    // The logged values stay in twips; the widget is placed in pixels at 15 twips each, with
    // integer division. For example 1500,300,3000,1515 becomes 100,20,200,101.
    setGeometry(left / 15, top / 15, width / 15, height / 15);
}
bool FakeViewerControl::NeedToSave() const {
    log(QStringLiteral("NeedToSave"));
    return m_script.needToSave;
}
bool FakeViewerControl::NeedToWait() const {
    log(QStringLiteral("NeedToWait"));
    return m_needToWait;
}
void FakeViewerControl::setNeedToWait(bool on) {
    log(QStringLiteral("setNeedToWait %1").arg(int(on)));
    m_needToWait = on;
}
QString FakeViewerControl::SaveRedlines(int32_t lhWnd) {
    log(QStringLiteral("SaveRedlines %1").arg(lhWnd));
    // An empty save text leaves the wait flag as it was. Only a non-empty text lets waitAfterSave
    // take effect.
    if (!m_script.saveText.isEmpty())
        m_needToWait = m_script.waitAfterSave;
    return m_script.saveText;
}
void FakeViewerControl::CloseFile() {
    log(QStringLiteral("CloseFile"));
}
void FakeViewerControl::UpdateClientRedlines(const QString& vXML) {
    log(QStringLiteral("UpdateClientRedlines ") + vXML);
}

void FakeViewerControl::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), QColor::fromRgb(kColour));
}

std::function<std::shared_ptr<IViewerControl>(QWidget*)> FakeViewers::creator() {
    // The lambda captures the FakeViewers by pointer, so it must not be called once that object is
    // gone.
    return [this](QWidget* parent) -> std::shared_ptr<IViewerControl> {
        // When unavailable, nothing is built and `made` is left unchanged.
        if (!available)
            return nullptr;
        auto viewer = std::make_shared<FakeViewerControl>(parent, script);
        // `made` holds QPointers, so an entry turns null once its widget is destroyed, instead of
        // dangling.
        made << viewer.get();
        return viewer;
    };
}
