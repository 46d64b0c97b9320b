#pragma once

#include "kit/trap.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

class cls_Language;
class ImageList;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Toolbar;
class WidgetForm;

// The window of the redline text dialog. It never closes by itself: Escape does nothing and the
// close box asks the form to unload.
class RedlineTextWindow : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    std::function<void()> onCloseBox;
    std::function<void()> onActivate;
    void reject() override {}
    void accept() override {}

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
};

// frmRedlineText: asks for the content of a new text markup (text, font face, size, styles and
// rotation). The form object holds the values; its window is built when it is shown and
// destroyed by OK, Cancel or the close box, after which the values stay readable. The dialog's
// errors are logged and reach nobody.
class frmRedlineText : public QObject, public ErrorOwner {
    Q_OBJECT
    Q_PROPERTY(bool Bold READ Bold WRITE setBold)
    Q_PROPERTY(bool Italics READ Italics WRITE setItalics)
    Q_PROPERTY(bool Underline READ Underline WRITE setUnderline)
    Q_PROPERTY(QString RedlineText READ RedlineText WRITE setRedlineText)
    Q_PROPERTY(QString RedlineFontName READ RedlineFontName WRITE setRedlineFontName)
    Q_PROPERTY(int16_t RedlineFontSize READ RedlineFontSize WRITE setRedlineFontSize)
    Q_PROPERTY(int32_t Rotation READ Rotation WRITE setRotation)
    Q_PROPERTY(bool Accepted READ Accepted)
public:
    frmRedlineText();
    ~frmRedlineText() override;

    // Set before the dialog is shown; its texts come from it.
    void setLanguageObject(std::shared_ptr<cls_Language> language) {
        m_LanguageObject = std::move(language);
    }
    bool Bold() const { return m_Bold; }
    void setBold(bool v) { m_Bold = v; }
    bool Italics() const { return m_Italics; }
    void setItalics(bool v) { m_Italics = v; }
    bool Underline() const { return m_Underline; }
    void setUnderline(bool v) { m_Underline = v; }
    // Line breaks as CR LF.
    QString RedlineText() const { return m_RedlineText; }
    void setRedlineText(const QString& v) { m_RedlineText = v; }
    QString RedlineFontName() const { return m_RedlineFontName; }
    void setRedlineFontName(const QString& v) { m_RedlineFontName = v; }
    int16_t RedlineFontSize() const { return m_RedlineFontSize; }
    void setRedlineFontSize(int16_t v) { m_RedlineFontSize = v; }
    int32_t Rotation() const { return m_Rotation; }
    void setRotation(int32_t v) { m_Rotation = v; }
    // True once OK closed the dialog; Cancel and the close box leave it False.
    bool Accepted() const { return m_Accepted; }

    // Loads the window, centres it on owner and shows it modally through the dialog runner;
    // returns when it has closed.
    void Show(QWidget* owner);
    // The window while it is loaded (null otherwise).
    RedlineTextWindow* window() const { return m_window; }
    // OK and Cancel, as their buttons run them.
    void AcceptText();
    void Unload();

    // The face names the font box lists: the scalable families of the font database unless a
    // list was given here (tests: offscreen font sets differ). nullopt restores the database.
    static void setFontFamilies(std::optional<QStringList> families);
    // The client size, in twips.
    static constexpr int kClientWidth = 7605;
    static constexpr int kClientHeight = 1695;

private:
    void Form_Load(QWidget* owner);
    void Form_Activate();
    void txtRedlineText_KeyPress(int keyAscii);
    void limitText();
    void forgetControls();
    QString text(const char* key) const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::shared_ptr<cls_Language> m_LanguageObject;
    bool m_Bold = false, m_Italics = false, m_Underline = false;
    QString m_RedlineText;
    QString m_RedlineFontName;
    int16_t m_RedlineFontSize = 0;
    int32_t m_Rotation = 0;
    bool m_Accepted = false;

    QPointer<RedlineTextWindow> m_window;
    std::unique_ptr<WidgetForm> m_registration; // in the forms registry while loaded
    std::unique_ptr<ImageList> m_IconList;
    QComboBox* cmbFontName = nullptr;
    QComboBox* cmbFontSize = nullptr;
    Toolbar* FontToolbar = nullptr;
    QLabel* lblRotation = nullptr;
    QLineEdit* txtRotation = nullptr;
    QWidget* Shape1 = nullptr;
    QPlainTextEdit* txtRedlineText = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};
