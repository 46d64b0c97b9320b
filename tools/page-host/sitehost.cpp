#include "sitehost.h"
#include "hostables.h"
#include "latebinding.h"
#include "pagehost.h"

#include "platform/forms/dialogrunner.h"
#include "platform/forms/folderpicker.h"
#include "platform/forms/inputbox.h"
#include "platform/forms/menus.h"
#include "platform/forms/msgbox.h"
#include "platform/shell/shellopen.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QJsonObject>
#include <QMessageBox>
#include <QStatusBar>
#include <QWidget>

SiteHost::SiteHost(const Hostable& hostable, PageHost& host, demosite::DemoSite site)
    : m_hostable(hostable), m_host(host), m_site(std::move(site)) {
    QWidget* window = m_host.window();
    m_status = new QStatusBar(window);
    m_status->setSizeGripEnabled(false);
    if (auto* column = qobject_cast<QBoxLayout*>(window->layout())) {
        column->setStretchFactor(m_host.control(), 1);
        column->addWidget(m_status);
    }
    // Ends with the program's display name, which the desktop then does not add a second time.
    window->setWindowTitle(QStringLiteral("Demo site \u2014 ") +
                           QGuiApplication::applicationDisplayName());
    // Inside the screen's available area, made smaller on a smaller screen.
    placeOnScreen(window, QSize(1200, 760));
    m_host.setResponder(
        [this](const QVariant& action, const QString& data) { respond(action, data); });
    m_host.setErrorReporter([this](int number, const QString& description) {
        showError(QStringLiteral("Error %1: %2").arg(number).arg(description.trimmed()));
    });
}

// An error the control reports, or a server error the store answers, goes to the status line
// and, unless the control shows it itself, to a box of the page's own (modeless: the page goes
// on), printed as {"event": "PageBox", "text": TEXT} and on a display shown.
void SiteHost::showError(const QString& text, bool inABox) {
    m_status->showMessage(text);
    if (!inABox)
        return;
    m_host.printEvent({{"event", "PageBox"}, {"text", text}});
    if (!onDisplay())
        return;
    auto* box = new QMessageBox(QMessageBox::Warning, QGuiApplication::applicationDisplayName(),
                                text, QMessageBox::Ok, m_host.window());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

void SiteHost::start() {
    QWidget* control = m_host.control();
    const demosite::PageSettings& settings = m_site.settings();
    // The user list comes after the folder XML, whose root names the current user; the list is
    // then loaded again so that its rows show the users' names.
    control->setProperty("XMLLanguage", m_site.languageXml());
    control->setProperty("ServerPath", settings.ServerPath);
    control->setProperty("IsAdmin", settings.IsAdmin);
    control->setProperty("VCState", settings.VCState);
    control->setProperty("modalViewer", false);
    control->setProperty("xml", m_site.fullLoad());
    control->setProperty("XMLUserList", m_site.userListXml());
    control->setProperty("XMLLinkedFiles", m_site.linkedFilesXml());
    const QString rootId = [&] {
        XmlDocument doc;
        doc.loadXML(m_site.fullLoad());
        return doc.documentElement().attribute(QStringLiteral("ID"));
    }();
    QVariant result;
    QString error;
    invokeByName(control, QStringLiteral("LoadListView"),
                 {QStringLiteral("ID") + rootId, QString(), 0}, result, error);
    m_status->showMessage(QStringLiteral("Ready"));
}

void SiteHost::respond(const QVariant& action, const QString& data) {
    bool numeric = false;
    const int code = action.toInt(&numeric);
    if (!numeric)
        return;
    const demosite::Answer answer = m_site.answer(code, data);
    if (!answer.answered) {
        m_status->showMessage(answer.note);
        m_host.printEvent({{"event", "NotAnswered"}, {"action", code}, {"text", answer.note}});
        return;
    }
    if (!answer.note.isEmpty())
        m_status->showMessage(answer.note);
    if (answer.reply && answer.reply->code == -1) {
        XmlDocument error;
        error.loadXML(answer.reply->data);
        const QList<XmlNode> shown = error.getElementsByTagName(QStringLiteral("Error"));
        const bool controlShowsIt =
            !shown.isEmpty() && shown.front().attribute(QStringLiteral("ID")) == QLatin1String("1");
        showError(QStringLiteral("Server error (action %1): %2")
                      .arg(code)
                      .arg(error.documentElement().text().trimmed()),
                  !controlShowsIt);
    }
    if (answer.reply)
        deliver(*answer.reply);
}

void SiteHost::deliver(const demosite::Reply& reply) {
    m_pending << reply;
    if (m_handling == 0) {
        deliverPending();
        return;
    }
    if (m_deliveryPosted)
        return;
    m_deliveryPosted = true;
    QMetaObject::invokeMethod(
        &m_deliveries,
        [this] {
            m_deliveryPosted = false;
            deliverPending();
        },
        Qt::QueuedConnection);
}

void SiteHost::deliverPending() {
    while (!m_pending.isEmpty()) {
        const demosite::Reply next = m_pending.takeFirst();
        ++m_handling;
        m_hostable.answer(m_host.control(), next.code, next.data);
        --m_handling;
    }
}
