// The rights windows with a large site: a User list of 20,000 users and 500 groups, and an item
// with 2,000 permission entries. Measured in one run, each the best of a few:
//   (a) libxml2 parsing the User list text alone, for scale;
//   (b) the picker's load until its candidates list is filled;
//   (c) the permissions dialog's load with the 2,000 entries (the document handed over, the
//       window built) until the first row's rights show;
//   (d) one user tick on an entry: the tick rules, the rebuild of the permission set, the change
//       test, the caption and Apply.
// Goals: b/a <= 3, c/a <= 2, d/a <= 0.25.
//
// Each figure is the thread's CPU time. The heap is kept as a long-running program keeps it: freed
// memory stays mapped (no trim of the heap's top, no separate mapping for large blocks), so a
// run does not pay the kernel for pages a previous run gave back. Left to glibc's defaults, the
// parse's 19 MB of nodes were returned at each free and faulted in afresh at the next parse,
// some 4,500 page faults whose cost (from 10 to 60 microseconds each on a virtual machine, with
// the host's load) and occurrence (the heap's layout decides whether the top is trimmed) moved
// the reference from 13 to 300 ms run to run. The page faults of each best run are printed.
#include "docmgmt/dialogs/frmpermissions.h"
#include "docmgmt/dialogs/frmuserlist.h"

#include "kit/cls_language.h"
#include "platform/forms/dialogrunner.h"
#include "platform/forms/keyedlist.h"

#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <ctime>
#include <functional>
#include <libxml/parser.h>
#include <malloc.h>
#include <sys/resource.h>

namespace {

constexpr int kUsers = 20000;
constexpr int kGroups = 500;
constexpr int kEntries = 2000;

double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

struct Best {
    double ms = 1e300;
    long faults = 0; // page faults of the best run
};

Best bestOf(int runs, const std::function<void()>& setUp, const std::function<void()>& work) {
    Best best;
    for (int i = 0; i < runs; ++i) {
        setUp();
        const long faults = minorFaults();
        const double start = cpuMs();
        work();
        const double ms = cpuMs() - start;
        if (ms < best.ms)
            best = {ms, minorFaults() - faults};
    }
    return best;
}

QString userList() {
    QString text = QStringLiteral("<UserList>");
    for (int i = 1; i <= kUsers; ++i)
        text += QStringLiteral(R"(<User UserID="%1" UserName="User %1 O'Neil &amp; Co" )"
                               R"(UsersGroup="%2"/>)")
                    .arg(i)
                    .arg(1 + i % kGroups);
    for (int g = 1; g <= kGroups; ++g)
        text += QStringLiteral(R"(<Group GroupID="%1" GroupName="Group %1"/>)").arg(g);
    return text + QStringLiteral("</UserList>");
}

QString itemPermissions() {
    QString text =
        QStringLiteral(R"(<folder ID="12" OwnerID="1" OwnerName="User 1" OwnerGroup="2">)"
                       R"(<Group GroupID="all" AccessType="3"/>)");
    for (int g = 1; g < 100; ++g)
        text += QStringLiteral(R"(<Group GroupID="%1" Name="Group %1" AccessType="15"/>)").arg(g);
    for (int u = 2; u < kEntries - 98; ++u)
        text +=
            QStringLiteral(R"(<User UserID="%1" Name="User %1" AccessType="%2" UsersGroup="%3"/>)")
                .arg(u)
                .arg(u % 2 ? 7 : 4095)
                .arg(1 + u % kGroups);
    return text + QStringLiteral("</folder>");
}

// A form's window goes with deleteLater; the event loop a user's program runs would delete it
// before the next window is built, so the windows of earlier runs do not pile up here either.
void deleteClosedWindows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Modal shows return at once: the benchmark plays no user.
class NoShow : public DialogRunner {
public:
    int showModal(QWidget*) override { return 0; }
    void showModeless(QWidget*) override {}
};

} // namespace

int main(int argc, char** argv) {
    // Freed memory stays with the process (see the head of this file).
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    NoShow runner;
    formsServices().install<DialogRunner>(&runner);
    auto lang = std::make_shared<cls_Language>();
    lang->SetLanguageStrings(QStringLiteral("<Lang/>"));

    const QString users = userList();
    const QString entries = itemPermissions();
    const QByteArray usersUtf8 = users.toUtf8();

    const Best parse = bestOf(
        5, [] {},
        [&] {
            xmlDocPtr doc = xmlReadMemory(usersUtf8.constData(), int(usersUtf8.size()), nullptr,
                                          nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS);
            xmlFreeDoc(doc);
        });

    std::unique_ptr<frmUserList> picker;
    int candidates = 0;
    const Best pickerLoad = bestOf(
        5,
        [&] {
            picker.reset();
            deleteClosedWindows();
            picker = std::make_unique<frmUserList>();
            picker->LanguageObject = lang;
            picker->XMLUserList = users;
        },
        [&] {
            picker->Load();
            candidates = picker->lvUsersAndGroups()->count();
        });
    picker.reset();
    deleteClosedWindows();

    std::unique_ptr<frmPermissions> dlg;
    auto makeDialog = [&] {
        dlg.reset();
        deleteClosedWindows();
        dlg = std::make_unique<frmPermissions>();
        dlg->VCState = true;
        dlg->AllowChangePermission = true;
        dlg->LanguageObject = lang;
        dlg->XMLUserList = users;
        dlg->CurrentUserID = 1;
        dlg->CurrentGroupID = 2;
    };
    double handOver = 1e300;
    const Best dialogLoad = bestOf(5, makeDialog, [&] {
        const double start = cpuMs();
        dlg->SetItemPermissions(entries);
        handOver = std::min(handOver, cpuMs() - start);
        dlg->Load();
    });
    const int rows = dlg->lvUsers()->count();

    dlg->Caption = QStringLiteral("Permissions");
    dlg->Show(true);
    KeyedList* list = dlg->lvUsers();
    ListItem entry = list->itemAt(rows / 2);
    list->setSelectedItem(entry);
    dlg->lvUsers_ItemClick();
    ListItem redline = dlg->lvPermissions()->item(QStringLiteral("16C"));
    const Best tick = bestOf(
        7, [] {}, [&] { dlg->lvPermissions()->toggleCheck(redline); });
    const bool marked = dlg->formWindow()->windowTitle().endsWith(QStringLiteral(" *")) ||
                        entry.subItemText(QStringLiteral("item")) != QStringLiteral("7");

    std::printf("thread CPU times, best of a few runs, with the page faults of that run\n");
    std::printf("User list: %d users, %d groups, %.1f MB; item: %d entries\n", kUsers, kGroups,
                usersUtf8.size() / 1e6, rows);
    std::printf("(a) libxml2 parses the User list:            %8.2f ms  %5ld faults\n", parse.ms,
                parse.faults);
    std::printf("(b) picker load, %d candidates:           %8.2f ms  %5ld faults\n", candidates,
                pickerLoad.ms, pickerLoad.faults);
    std::printf("(c) permissions dialog load to first rights: %8.2f ms  %5ld faults (document "
                "handed over %.2f)\n",
                dialogLoad.ms, dialogLoad.faults, handOver);
    std::printf("(d) one user tick (rules, rebuild, test):    %8.2f ms  %5ld faults%s\n", tick.ms,
                tick.faults, marked ? "" : "  (no change seen!)");
    std::printf("b/a: %.2f (goal <= 3)\n", pickerLoad.ms / parse.ms);
    std::printf("c/a: %.2f (goal <= 2)\n", dialogLoad.ms / parse.ms);
    std::printf("d/a: %.2f (goal <= 0.25)\n", tick.ms / parse.ms);
    return 0;
}
