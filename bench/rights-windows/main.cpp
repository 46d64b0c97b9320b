// The rights windows with a large site: a User list of 20,000 users and 500 groups, and an item
// with 2,000 permission entries. Measured in one run, each the best of a few:
//   (a) libxml2 parsing the User list text alone, for scale;
//   (b) the picker's load until its candidates list is filled;
//   (c) the permissions dialog's load with the 2,000 entries (the document handed over, the
//       window built) until the first row's rights show;
//   (d) one user tick on an entry: the tick rules, the rebuild of the permission set, the change
//       test, the caption and Apply.
// Goals: b/a <= 3, c/a <= 2, d/a <= 0.25.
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

namespace {

constexpr int kUsers = 20000;
constexpr int kGroups = 500;
constexpr int kEntries = 2000;

double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double bestOf(int runs, const std::function<void()>& setUp, const std::function<void()>& work) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        setUp();
        const double start = cpuMs();
        work();
        best = std::min(best, cpuMs() - start);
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

// Modal shows return at once: the benchmark plays no user.
class NoShow : public DialogRunner {
public:
    int showModal(QWidget*) override { return 0; }
    void showModeless(QWidget*) override {}
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    NoShow runner;
    formsServices().install<DialogRunner>(&runner);
    auto lang = std::make_shared<cls_Language>();
    lang->SetLanguageStrings(QStringLiteral("<Lang/>"));

    const QString users = userList();
    const QString entries = itemPermissions();
    const QByteArray usersUtf8 = users.toUtf8();

    const double parse = bestOf(
        5, [] {},
        [&] {
            xmlDocPtr doc = xmlReadMemory(usersUtf8.constData(), int(usersUtf8.size()), nullptr,
                                          nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS);
            xmlFreeDoc(doc);
        });

    std::unique_ptr<frmUserList> picker;
    int candidates = 0;
    const double pickerLoad = bestOf(
        5,
        [&] {
            picker = std::make_unique<frmUserList>();
            picker->LanguageObject = lang;
            picker->XMLUserList = users;
        },
        [&] {
            picker->Load();
            candidates = picker->lvUsersAndGroups()->count();
        });
    picker.reset();

    std::unique_ptr<frmPermissions> dlg;
    auto makeDialog = [&] {
        dlg = std::make_unique<frmPermissions>();
        dlg->VCState = true;
        dlg->AllowChangePermission = true;
        dlg->LanguageObject = lang;
        dlg->XMLUserList = users;
        dlg->CurrentUserID = 1;
        dlg->CurrentGroupID = 2;
    };
    double handOver = 1e300;
    const double dialogLoad = bestOf(5, makeDialog, [&] {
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
    const double tick = bestOf(
        7, [] {}, [&] { dlg->lvPermissions()->toggleCheck(redline); });
    const bool marked = dlg->formWindow()->windowTitle().endsWith(QStringLiteral(" *")) ||
                        entry.subItemText(QStringLiteral("item")) != QStringLiteral("7");

    std::printf("thread CPU times, best of a few runs\n");
    std::printf("User list: %d users, %d groups, %.1f MB; item: %d entries\n", kUsers, kGroups,
                usersUtf8.size() / 1e6, rows);
    std::printf("(a) libxml2 parses the User list:            %8.2f ms\n", parse);
    std::printf("(b) picker load, %d candidates:           %8.2f ms\n", candidates, pickerLoad);
    std::printf(
        "(c) permissions dialog load to first rights: %8.2f ms (document handed over %.2f)\n",
        dialogLoad, handOver);
    std::printf("(d) one user tick (rules, rebuild, test):    %8.2f ms%s\n", tick,
                marked ? "" : "  (no change seen!)");
    std::printf("b/a: %.2f (goal <= 3)\n", pickerLoad / parse);
    std::printf("c/a: %.2f (goal <= 2)\n", dialogLoad / parse);
    std::printf("d/a: %.2f (goal <= 0.25)\n", tick / parse);
    return 0;
}
