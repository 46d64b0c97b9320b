#pragma once

#include "docmgmt/dialogs/dialogfactory.h"
#include "docmgmt/dialogs/dialogform.h"
#include "docmgmt/dialogs/transferforms.h"
#include "platform/forms/imagelist.h"
#include "platform/forms/themeicons.h"

#include <QPointer>
#include <QStringList>

class KeyedList;
class ProgressBar;
class PanelStatusBar;
class QPushButton;

// frmDownload: one batch of downloads through a new Connector. Rows are file names (the local
// name in the download folder) tagged with their server object names; the dialog asks before it
// overwrites, steps its progress per chunk and per file, marks each arrival ("check") and
// failure ("error") on its row and raises DownloadComplete when the last row's file is in.
//
// A row whose text is not a plain file name, or whose tag is not a server object name, is
// refused before the Connector is made: it is marked as failed, reported (hidden dialog) and
// left out of the batch. A failed download deletes nothing: the Transfer writes through a
// temporary file and leaves an existing file as it was. In manager mode (IsVNQZ) every arrived
// file is copied from the Internet cache folder to the download path as it arrives.
class frmDownload final : public DialogForm, public IDownloadForm {
    Q_OBJECT
    Q_PROPERTY(QString ProxyUser READ proxyUser WRITE setProxyUser)
    Q_PROPERTY(QString ProxyPassword READ noSecret WRITE setProxyPassword)
    Q_PROPERTY(QString ServerPath READ serverPath WRITE setServerPath)
    Q_PROPERTY(bool IsUsingSSL READ isUsingSSL WRITE setIsUsingSSL)
    Q_PROPERTY(int ChunkSize READ chunkSize WRITE setChunkSize)
    Q_PROPERTY(QString XMLOpenFile MEMBER XMLOpenFile)
    Q_PROPERTY(bool IsVNQZ MEMBER IsVNQZ)
    Q_PROPERTY(double lTotalSize MEMBER lTotalSize)
    Q_PROPERTY(QString sDownloadPath MEMBER sDownloadPath)
    Q_PROPERTY(QString sServerPath MEMBER sServerPath)
    Q_PROPERTY(bool bOpenFileTessor MEMBER bOpenFileTessor)
    Q_PROPERTY(bool bOpenFileNative MEMBER bOpenFileNative)
public:
    explicit frmDownload(ConnectorCreator newConnector);
    ~frmDownload() override;

    Q_INVOKABLE void Show(bool modal) override { showWindow(modal); }
    Q_INVOKABLE void Unload() override { unloadWindow(); }
    Q_INVOKABLE void clearList() override;
    void addItem(const DownloadItem& item) override;
    QList<DownloadItem> items() const override;
    Q_INVOKABLE bool StartDownload() override;
    // A row as the control adds it: name, server object name, size and type texts.
    Q_INVOKABLE void AddRow(const QString& text, const QString& tag, const QString& size,
                            const QString& type);

    void connectEvents(const EventSink& sink) override;
    void setLanguage(const LanguagePtr& language) override { settings.LanguageObject = language; }

    // The row images: "check" for an arrived file, "error" for a failed one.
    static const QList<ThemeIconRow>& rowImages();

protected:
    void Form_Load() override;
    void Form_Unload() override;
    void oErr_RaiseError(const QString& sXML) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Controls {
        KeyedList* DownloadList = nullptr;
        ProgressBar* ProgBar = nullptr;
        QPushButton* cmdCancel = nullptr;
        PanelStatusBar* DownloadStatus = nullptr;
    };

    void Form_Activate();
    void Form_Resize();
    void cmdCancel_Click();
    void mConnector_FileDownloaded(const QString& sFile, const QString& sGUID);
    void mConnector_KiloByteCompleted();
    void mConnector_Error(int32_t lNumber, const QString& sDesc, const QString& sFile);
    void progressStep();
    // Marks the row (0-based) as failed and, when the dialog is hidden, reports the error.
    void markFailed(int row, int32_t number, const QString& description);
    bool hidden() const;
    void releaseConnector();

    QString proxyUser() const { return settings.ProxyUser; }
    void setProxyUser(const QString& v) { settings.ProxyUser = v; }
    QString noSecret() const { return {}; }
    void setProxyPassword(const QString& v) { settings.ProxyPassword = v; }
    QString serverPath() const { return settings.ServerPath; }
    void setServerPath(const QString& v) { settings.ServerPath = v; }
    bool isUsingSSL() const { return settings.IsUsingSSL; }
    void setIsUsingSSL(bool v) { settings.IsUsingSSL = v; }
    int chunkSize() const { return settings.ChunkSize; }
    void setChunkSize(int v) { settings.ChunkSize = v; }

    ConnectorCreator m_newConnector;
    std::shared_ptr<IConnector> mConnector;
    Controls m_c;
    ImageList ImgLstDownload;
    bool bTransferFailed = false;
    QStringList m_rowPaths; // each row's local path as given to the Connector; "" when refused
    // What the progress step last showed in the status bar, and from what.
    struct ShownProgress {
        int percent = -1;
        int rows = -1;
        double totalSize = -1;
        const cls_Language* language = nullptr;
        QString downloading;
        QString fileTotal;
    } m_shownProgress;
};
