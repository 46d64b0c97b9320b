/*
 * Supplies a plain top-level window for forms that are not dialogs, which passes resize,
 * activation and close to callbacks. FormHost creates that window, registers it with the forms
 * registry and releases it. Each create must be followed by release before the next create, and
 * the destructor calls release. themeIcon maps a fixed set of short keys to desktop theme icons,
 * falling back to a standard style icon when the theme lacks one.
 */
#include "docmgmt/dialogs/formwindow.h"

#include "platform/forms/imagelist.h"
#include "platform/forms/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHash>
#include <QIcon>
#include <QStyle>

// No parent makes it a top-level window; it is not deleted on close because release decides when.
FormWindow::FormWindow(const QString& formName) : QWidget(nullptr) {
    setObjectName(formName);
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void FormWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (onResize)
        onResize();
}

void FormWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // ActivationChange fires on both gaining and losing activation; only a gain reaches
    // onActivate.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && onActivate)
        onActivate();
}

void FormWindow::closeEvent(QCloseEvent* event) {
    // The close is always accepted, unlike FormDialog, and onClose runs after that.
    event->accept();
    if (onClose)
        onClose();
}

FormHost::FormHost(QString name, std::function<void()> unload)
    : m_name(std::move(name)), m_unload(std::move(unload)) {}

FormHost::~FormHost() {
    release();
}

FormWindow* FormHost::create() {
    // Precondition: no window yet, so release must come before a second create.
    Q_ASSERT(!m_window);
    m_window = new FormWindow(m_name);
    formsRegistry().formLoaded(this);
    return m_window;
}

void FormHost::release() {
    // Deregisters even when no window exists, so the destructor can call release in any state.
    formsRegistry().formUnloaded(this);
    if (FormWindow* window = m_window) {
        // The member and the callbacks are cleared before hiding, so nothing reaches the host
        // during teardown; deletion waits for the event loop.
        m_window = nullptr;
        window->onResize = nullptr;
        window->onActivate = nullptr;
        window->onClose = nullptr;
        window->hide();
        window->deleteLater();
    }
}

int FormHost::formLeft() const {
    return m_window ? twips::left(m_window) : 0;
}

int FormHost::formTop() const {
    return m_window ? twips::top(m_window) : 0;
}

void FormHost::bringToFront() {
    if (m_window) {
        m_window->raise();
        m_window->activateWindow();
    }
}

namespace {

struct ThemeName {
    const char* name;
    QStyle::StandardPixmap fallback;
};

const QHash<QString, ThemeName>& themeNames() {
    // Built once on first use; the keys are case-sensitive.
    static const QHash<QString, ThemeName> names{
        {QStringLiteral("user"), {"avatar-default", QStyle::SP_DirHomeIcon}},
        {QStringLiteral("group"), {"system-users", QStyle::SP_DirIcon}},
        {QStringLiteral("view"), {"document-open", QStyle::SP_DialogOpenButton}},
        {QStringLiteral("get"), {"document-save", QStyle::SP_DialogSaveButton}},
        {QStringLiteral("delete"), {"edit-delete", QStyle::SP_TrashIcon}},
        {QStringLiteral("file"), {"text-x-generic", QStyle::SP_FileIcon}},
        {QStringLiteral("permissions"), {"dialog-password", QStyle::SP_DialogApplyButton}},
        {QStringLiteral("history"), {"document-open-recent", QStyle::SP_FileDialogDetailedView}},
        {QStringLiteral("deleted"), {"user-trash", QStyle::SP_TrashIcon}},
    };
    return names;
}

} // namespace

QIcon themeIcon(const QString& key) {
    const auto found = themeNames().constFind(key);
    // An unknown key gives a null icon.
    if (found == themeNames().cend())
        return QIcon();
    const QIcon icon = QIcon::fromTheme(QString::fromLatin1(found->name));
    // A null theme icon means the current theme lacks that name, so the style's standard pixmap
    // stands in.
    return icon.isNull() ? QApplication::style()->standardIcon(found->fallback) : icon;
}

void addThemeImages(ImageList& images, const QStringList& keys) {
    // Each key is added at the list's image size; an unknown key adds a null pixmap under its
    // name.
    for (const QString& key : keys)
        images.add(key, themeIcon(key).pixmap(images.imageSize()));
}
