#pragma once

#include "viewer/control/iviewercontrol.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

// What every fake viewer made by one FakeViewers answers, and the log of all their calls in
// order: "LanguageObject", "CurrentUserName u", "CurrentContactID c", "FileName f",
// "LoadImage PATH ID", "LoadRedlines X", "CanRedline 1", "XMLXrefs X", "Number v" (one line per
// information text), "Geometry l,t,w,h" (twips), "setNeedToWait 0", "NeedToSave", "NeedToWait",
// "SaveRedlines H", "CloseFile", "UpdateClientRedlines X".
struct FakeViewerScript {
    QStringList log;
    int16_t loadResult = 1;
    bool needToSave = false;
    // SaveRedlines returns this text (empty, as when the user answers No, asks nothing) and
    // then sets NeedToWait as waitAfterSave says.
    QString saveText;
    bool waitAfterSave = false;
};

// A viewer control whose widget fills its geometry with one colour (so a screenshot shows what
// it covers). Its events are the viewer's signals; a test raises them with emit.
class FakeViewerControl final : public QWidget, public IViewerControl {
    Q_OBJECT
public:
    static constexpr QRgb kColour = 0xff20a040;
    FakeViewerControl(QWidget* parent, FakeViewerScript& script);

    std::shared_ptr<cls_Language> LanguageObject() const override;
    void setCurrentUserName(const QString& name) override;
    void setCurrentContactID(const QString& id) override;
    void setFileName(const QString& name) override;
    int16_t LoadImage(const QString& sFile, const QString& sFileID) override;
    void LoadRedlines(const QString& vXML) override;
    void setCanRedline(bool on) override;
    void setXMLXrefs(const QString& xml) override;
    void setFileInfo(const QString& name, const QString& value) override;
    void setGeometryTwips(int left, int top, int width, int height) override;
    bool NeedToSave() const override;
    bool NeedToWait() const override;
    void setNeedToWait(bool on) override;
    QString SaveRedlines(int32_t lhWnd) override;
    void CloseFile() override;
    void UpdateClientRedlines(const QString& vXML) override;

    std::shared_ptr<cls_Language> language;
    // How many receivers a host bound to an event (SIGNAL(...)).
    int receiversOf(const char* signal) const { return receivers(signal); }

signals:
    void SendRedlinesToServer(const QString& vXML);
    void DeleteRedlines(const QString& vXML);
    void RaiseError(const QString& vXML);
    void ResizeWindow(float X, float Y);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void log(const QString& line) const { m_script.log << line; }
    FakeViewerScript& m_script;
    bool m_needToWait = false;
};

// The control services' viewer creator over fakes; every viewer made stays reachable while it
// lives. With `available` false the creator makes none, as a missing library.
struct FakeViewers {
    FakeViewerScript script;
    bool available = true;
    QList<QPointer<FakeViewerControl>> made;
    std::function<std::shared_ptr<IViewerControl>(QWidget*)> creator();
};
