#pragma once

#include "login/logintoken.h"

#include <QString>
#include <QUuid>
#include <QVariant>
#include <QWidget>
#include <cstdint>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The site login box: a user-name box, a masked password box and a Log on button. It remembers
// the last user name in the current user's registry; Log on builds the login token from the
// password, the user name and the page's session identifier and raises Connect with the address
// the page is to open. It sends and opens nothing itself.
//
// Its properties are put-only, as its page sees them. The constituent controls carry their names
// as object names (Frame1, lblUsername, txt_Name, lblPassword, txt_Password, cmd_Login, Picture1).
// The password leaves the control only inside the address given to Connect.
class VnWebSiteLogin : public QWidget {
    Q_OBJECT

public:
    // Reads the remembered user name (Initialize) through the registry store in force, and the
    // token scheme's settings.
    explicit VnWebSiteLogin(QWidget* parent = nullptr);
    ~VnWebSiteLogin() override;

    Q_INVOKABLE void setSessionID(const QString& value);
    Q_INVOKABLE void setControlClassID(const QString& value);
    Q_INVOKABLE void setServerURL(const QString& value);
    // Sets the character set of the fonts of lblUsername, lblPassword and cmd_Login (kept as their
    // "Charset" property: Qt fonts have none); the text boxes keep theirs. False, with nothing
    // changed, when the value is no 16-bit integer: the page's put fails.
    Q_INVOKABLE bool setFontCharSet(const QVariant& value);
    Q_INVOKABLE void setHeaderText(const QString& value);
    Q_INVOKABLE void setUsernameText(const QString& value);
    Q_INVOKABLE void setPasswordText(const QString& value);
    Q_INVOKABLE void setButtonText(const QString& value);

    // IObjectSafety: every interface is answered with success and option words of 0; a set
    // request succeeds and changes nothing.
    int32_t GetInterfaceSafetyOptions(const std::optional<QUuid>& riid,
                                      uint32_t& pdwSupportedOptions, uint32_t& pdwEnabledOptions);
    int32_t SetInterfaceSafetyOptions(const std::optional<QUuid>& riid, uint32_t dwOptionSetMask,
                                      uint32_t dwEnabledOptions);

    // The scheme Log on uses; settings unless replaced.
    void setTokenScheme(const LoginTokenScheme& scheme) { m_scheme = scheme; }

signals:
    // Raised synchronously by Log on with the address to open; nothing is read back.
    void Connect(const QString& sURL);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void UserControl_Initialize();
    void cmd_Login_Click();
    void MarkSafeForScripting();

    QFrame* Frame1 = nullptr;
    QLabel* lblUsername = nullptr;
    QLineEdit* txt_Name = nullptr;
    QLabel* lblPassword = nullptr;
    QLineEdit* txt_Password = nullptr;
    QPushButton* cmd_Login = nullptr;
    QLabel* Picture1 = nullptr;

    QString m_SessionID;
    QString m_ControlClassID;
    QString m_ServerURL;
    QString m_HeaderText;
    QString m_UsernameText;
    QString m_PasswordText;
    QString m_ButtonText;
    LoginTokenScheme m_scheme;
};
