#pragma once

#include "docmgmt/dialogs/dialogfactory.h"
#include "docmgmt/dialogs/dialogform.h"

class ProgressBar;
class QLabel;

// frmDelete: one batch of server deletions through a new Connector. Never shown: it counts the
// deleted objects (a 404 counts as deleted) and unloads itself when the count reaches the
// maximum the control set. Other failures appear only in its hidden label, number, two blanks
// and description; such a batch, or one holding an empty GUID, stays loaded until dropped.
class frmDelete final : public DialogForm, public IDeleteForm {
    Q_OBJECT
    Q_PROPERTY(QString ProxyUser READ proxyUser WRITE setProxyUser)
    Q_PROPERTY(QString ProxyPassword READ noSecret WRITE setProxyPassword)
    Q_PROPERTY(QString sServerPath READ serverPath WRITE setServerPath)
    Q_PROPERTY(bool IsUsingSSL READ isUsingSSL WRITE setIsUsingSSL)
    Q_PROPERTY(QStringList GUIDs MEMBER GUIDs)
    Q_PROPERTY(int progressMax MEMBER progressMax)
    Q_PROPERTY(int progressValue MEMBER progressValue)
public:
    explicit frmDelete(ConnectorCreator newConnector);
    ~frmDelete() override;

    Q_INVOKABLE void Show(bool modal) override { showWindow(modal); }
    Q_INVOKABLE void Unload() override { unloadWindow(); }
    Q_INVOKABLE void DeleteFiles() override;
    // The control centres the form on the screen, which loads it.
    Q_INVOKABLE void Centre() { centreOnScreen(); }

    void connectEvents(const EventSink& sink) override;
    void setLanguage(const LanguagePtr& language) override { settings.LanguageObject = language; }

protected:
    void Form_Load() override;
    void Form_Unload() override;
    void oErr_RaiseError(const QString& sXML) override;

private:
    void mConnector_FileDeleted();
    void mConnector_Error(int32_t lNumber, const QString& sDesc, const QString& sFile);
    void step();

    QString proxyUser() const { return settings.ProxyUser; }
    void setProxyUser(const QString& v) { settings.ProxyUser = v; }
    QString noSecret() const { return {}; }
    void setProxyPassword(const QString& v) { settings.ProxyPassword = v; }
    QString serverPath() const { return settings.ServerPath; }
    void setServerPath(const QString& v) { settings.ServerPath = v; }
    bool isUsingSSL() const { return settings.IsUsingSSL; }
    void setIsUsingSSL(bool v) { settings.IsUsingSSL = v; }

    ConnectorCreator m_newConnector;
    std::shared_ptr<IConnector> mConnector;
    QLabel* lblErrorMsg = nullptr;
    ProgressBar* ProgBar = nullptr;
};
