#pragma once

#include <QHash>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>

class ImageList;
class KeyedList;
class KeyedTree;
class PanelStatusBar;
class ProgressBar;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class UploadFormLink;

// The wizard's client area, filling its window: the five pages in one place, the navigation
// bar and the status bar. It owns the controls and lays them out (texts, columns, the check-in
// frame and page 4), and turns Tab and files dropped on page 1's list into the form's calls.
// frmUpload (the form object) makes it at load and calls its layout steps; the parts show the
// session in its controls and read the user's input from them. The state lives in the form and
// its session, which outlive the window. Controls carry their form names as object names
// ("cmdNav(3)").
class UploadWindow : public QWidget {
public:
    UploadWindow(UploadFormLink& form, ImageList& images, QWidget* window);

    // The form's outer size in twips.
    static int32_t formWidth();
    static int32_t formHeight();

    // Pages 1 to 5 (index 0 unused) and their titles and instructions.
    std::array<QWidget*, 6> frameWizard{};
    std::array<QLabel*, 6> lblTitle{};
    std::array<QLabel*, 6> lblInstructions{};

    // Page 1
    KeyedList* UploadList1 = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdRemove = nullptr;
    QCheckBox* chkKeepCheckedOut = nullptr;
    // Page 2
    KeyedTree* UploadTree = nullptr;
    QPushButton* cmdColumn1 = nullptr;
    QPushButton* cmdColumn2 = nullptr;
    QPushButton* cmdColumn3 = nullptr;
    // Page 3
    KeyedList* UploadList3 = nullptr;
    QLineEdit* txtPath = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QPushButton* cmdSavePath = nullptr;
    // Page 4
    KeyedList* UploadList4 = nullptr;
    QLabel* lblFileNumber = nullptr;
    QLabel* lblFileTitle = nullptr;
    QLabel* lblFileDesc = nullptr;
    QLineEdit* txtNumber = nullptr;
    QLineEdit* txtTitle = nullptr;
    QLineEdit* txtDescription = nullptr;
    QCheckBox* chkNextSequentialNumber = nullptr;
    QPushButton* cmdApplyAllTitle = nullptr;
    QPushButton* cmdApplyAllDesc = nullptr;
    QLabel* lblRevNumber = nullptr;
    QLineEdit* txtRevNumber = nullptr;
    QLabel* lblRevDate = nullptr;
    QLineEdit* txtRevDate = nullptr;
    QLabel* lblComment = nullptr;
    QLineEdit* txtComment = nullptr;
    QCheckBox* chkKeepRedlines = nullptr;
    QCheckBox* chkApplyAllComment = nullptr;
    QPushButton* cmdApplyAllVC = nullptr;
    QPushButton* cmdApplyAllRevNum = nullptr;
    QPushButton* cmdApplyAllRevDate = nullptr;
    QPushButton* cmdApplyAllComment = nullptr;
    QPushButton* cmdApplyAllPresRL = nullptr;
    // Page 5
    KeyedList* UploadList5 = nullptr;
    ProgressBar* ProgBar = nullptr;
    QCheckBox* chkAutoClose = nullptr;
    // Navigation and status
    QWidget* picNav = nullptr;
    std::array<QFrame*, 2> Line1{};
    std::array<QPushButton*, 5> cmdNav{}; // 1 Cancel, 2 Back, 3 Next, 4 Upload
    PanelStatusBar* UploadStatus = nullptr;

    // The controls by form name, for the focus ring, page-host and tests.
    QHash<QString, QWidget*> controls;

    // Load steps 2 to 10: lines, texts, images, the layout that depends on texts, columns, panels.
    void loadTexts();
    // The frame of a check-in: the navigation lower, page 4 taller, the revision columns.
    void prepareCheckInFrame();
    // Page 4 as a check-in shows it: prepared when page 3 is first built, completed at the first
    // check-in build of the details.
    void prepareCheckInLayout();
    void completeCheckInLayout();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    UploadFormLink& m_form;
    ImageList& m_images;
};
