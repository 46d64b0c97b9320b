// The wizard's name check: a chosen file's name against the files listed in the target folder
// and the rows of page 1, with the replace questions, the existing-file prompt, the refusals and
// the numbered name of "keep both".
#include "docmgmt/dialogs/frmupload_pass.h"
#include "docmgmt/model/permhelper.h"
#include "docmgmt/model/permrequest.h"
#include "platform/automation/vbconvert.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/msgbox.h"

#include <QPushButton>

namespace {

// Ids that are not numeric, the empty text included, count as 0.
int32_t idOf(const QString& text) {
    return IsNumeric(text) ? CLng(text) : 0;
}

} // namespace

// An XML with no root element leaves the ids and both lookups empty.
frmUpload::FolderIndex::FolderIndex(const QString& xml) {
    doc.loadXML(xml);
    const XmlNode root = doc.documentElement();
    if (!root)
        return;
    currentUserID = root.attribute(QStringLiteral("CurrentUserID"));
    currentGroupID = root.attribute(QStringLiteral("CurrentGroupID"));
    QList<QString> names;
    // The callback records the Name of each file element it accepts, in document order, so
    // names[i] belongs to files[i] in the loop below.
    const QList<XmlNode> files = root.elementsByTagName(
        "file", "Name", XmlNode(), [&](std::optional<QByteArrayView> value, bool) {
            if (!value)
                return false;
            names << QString::fromUtf8(*value);
            return true;
        });
    filesByName.reserve(files.size());
    upperNames.reserve(files.size());
    // Files sharing a name collect under one key in document order; upperNames holds each name
    // upper-cased for the case-insensitive test in IsNameTaken.
    for (qsizetype i = 0; i < files.size(); ++i) {
        filesByName[names[i]].append(files[i]);
        upperNames.insert(names[i].toUpper());
    }
}

frmUpload::FolderIndex& frmUpload::folderIndex() {
    // Built from the parent's current folder document on first use and reused while m_folder holds
    // it; with no Parent the ObjectNotSet error is raised.
    if (!m_folder) {
        if (!Parent)
            raiseError(VbErr::ObjectNotSet);
        m_folder = std::make_unique<FolderIndex>(Parent->currentXml());
    }
    return *m_folder;
}

frmUpload::ListedNames& frmUpload::listedNames() {
    // Built on first use like folderIndex: the parent's uploaded-file names are read once, and the
    // set copy makes membership tests cheap before the list is walked.
    if (!m_listed) {
        if (!Parent)
            raiseError(VbErr::ObjectNotSet);
        m_listed = std::make_unique<ListedNames>();
        m_listed->names = Parent->uploadedFiles();
        m_listed->set = QSet<QString>(m_listed->names.cbegin(), m_listed->names.cend());
    }
    return *m_listed;
}

// The first row whose text is the name exactly: OK replaces it (the row goes, "True"), Cancel
// keeps it ("False"); "" when no row has that text.
QString frmUpload::rowScan(const QString& name) {
    // m_rowNames answers at once when no row can match; without a window there are no rows to
    // scan.
    if (!m_rowNames.contains(name) || !m_window)
        return QString();
    KeyedList& list = *m_window->UploadList1;
    for (int i = 0; i < list.count(); ++i) {
        if (list.itemAt(i).text() != name)
            continue;
        // Taken before the modal question, which yields; if the window is unloaded meanwhile, OK
        // still answers "True" but no row is touched.
        const Alive alive = this->alive();
        const int answer = MsgBox(S(QStringLiteral("DM.ReplaceFile"), vbCrLf),
                                  MsgBoxStyle::vbOKCancel + MsgBoxStyle::vbQuestion,
                                  S(QStringLiteral("DM.ConfFileRep")));
        if (answer != MsgBoxResult::vbOK)
            return QStringLiteral("False");
        if (alive) {
            // The row's bytes leave the total with it.
            dTotalSize -= CDbl(list.itemAt(i).subItemTag(QStringLiteral("size")));
            removeRowAt(i);
            clearBuildFlags();
            m_window->cmdNav[3]->setEnabled(true);
        }
        return QStringLiteral("True");
    }
    return QString();
}

// A stored file of the name in the target folder that is linked, or that the user may not
// delete, is not overwritten: the refusal is shown and true returned.
bool frmUpload::refusedOverwrite(const QString& name) {
    FolderIndex& folder = folderIndex();
    const QList<XmlNode> same = folder.files(name);
    // The refusal text begins with the file's name and a blank line; each case appends its reason.
    const QString deny =
        S(QStringLiteral("DM.PermDel"), name) + QStringLiteral(".") + vbCrLf + vbCrLf;
    XmlNode here;
    for (const XmlNode& file : same) {
        // Only stored files whose ParentID is the target folder count; a file of the same name
        // elsewhere never blocks.
        if (file.attribute(QStringLiteral("ParentID")) != ParentFolderID)
            continue;
        // An absent IsFileLinked or "0" means not linked; any other value refuses at once, even if
        // another file of the name could be deleted.
        if (file.hasAttribute(QStringLiteral("IsFileLinked")) &&
            file.attribute(QStringLiteral("IsFileLinked")) != QLatin1String("0")) {
            MsgBox(deny + S(QStringLiteral("DM.FileIsLinked")), MsgBoxStyle::vbCritical,
                   S(QStringLiteral("DM.PermDen")));
            return true;
        }
        // The rights check below uses the first such file met in document order.
        if (!here)
            here = file;
    }
    if (!here)
        return false;
    // The rights of the current user (from the folder document's root) on that file, with the
    // target folder as its folder.
    cls_PermRequest request;
    // User and group come from the folder document's root, 0 when not numeric.
    request.setCurrentUser(idOf(folder.currentUserID));
    request.setCurrentGroup(idOf(folder.currentGroupID));
    QString folderXml = DocMgtPermLevel;
    request.SetItemPermissions(here.xml(), folderXml);
    if (basPermHelper::HasRight(IsAdmin, request.IsOwner(), request.CanDelete()))
        return false;
    MsgBox(deny + S(QStringLiteral("DM.AccDeny")), MsgBoxStyle::vbCritical,
           S(QStringLiteral("DM.PermDen")));
    return true;
}

// "Keep both": the name gets the next free number before its last dot. Numbers are taken from
// the listed names of the same stem, whatever their extension, and ranked as numbers.
QString frmUpload::numberName(const QString& name, QString& suffix) {
    // Example: "report.pdf" with listed "report(2).docx" and "report(5).pdf" gives stem "report",
    // tail ".pdf", numbers 2 and 5, so next is "(6)" and the name "report(6).pdf".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? name : name.left(dot);
    const QString tail = dot < 0 ? QString() : name.mid(dot);
    QVariantList numbers;
    for (const QString& listed : listedNames().names) {
        qsizetype close;
        // Without a dot in the name only listed names ending in ")" qualify, so "notes(3)" counts
        // for "notes" but "notes(3).txt" does not.
        if (dot < 0) {
            if (!listed.endsWith(QLatin1Char(')')))
                continue;
            close = listed.size() - 1;
        } else {
            const qsizetype listedDot = listed.lastIndexOf(QLatin1Char('.'));
            // With a dot, the ")" must sit just before the listed name's last dot.
            if (listedDot < 1 || listed[listedDot - 1] != QLatin1Char(')'))
                continue;
            close = listedDot - 1;
        }
        const qsizetype open = listed.lastIndexOf(QLatin1Char('('), close);
        if (open < 0 || listed.left(open) != stem)
            continue;
        const QString number = listed.mid(open + 1, close - open - 1);
        // Only positive numbers count, so "(0)" or "(a)" leave the next name at "(1)" when nothing
        // else matches.
        if (IsNumeric(number) && CDbl(number) > 0)
            numbers << CDbl(number);
    }
    QString next = QStringLiteral("(1)");
    if (!numbers.isEmpty()) {
        // Sorted descending, the first value is the largest.
        NumSort(numbers, false);
        next = QStringLiteral("(") + CStr(numbers.first().toDouble() + 1) + QStringLiteral(")");
    }
    // A page-1 row already holding the numbered name turns the answer into that row's question
    // result; suffix is set only for "NewName".
    const QString scan = rowScan(stem + next + tail);
    if (!scan.isEmpty())
        return scan;
    suffix = next;
    return QStringLiteral("NewName");
}

QString frmUpload::CheckNameConflict(const QString& name, QString& suffix) {
    // Answers: "" no conflict, "True" replace, "False" keep the row or no decision, "NO" refused
    // or cancelled, "NewName" with suffix set.
    QString answer;
    trap([&] {
        NameCheckPass pass(*this);
        const Alive alive = this->alive();
        const ListedNames& listed = listedNames();
        if (listed.names.isEmpty()) {
            answer = rowScan(name);
            return;
        }
        // The set test skips the walk when the name is absent; each listed copy of the name asks
        // again, and a later answer replaces an earlier one.
        const QStringList names = listed.set.contains(name) ? listed.names : QStringList();
        for (const QString& stored : names) {
            if (stored != name)
                continue;
            // Stays "False" when the choice matches none of the branches below.
            answer = QStringLiteral("False");
            int choice;
            if (!VCState()) {
                choice = MsgBox(S(QStringLiteral("DM.ReplacePrompt"),
                                  name + QStringLiteral(".") + vbCrLf + vbCrLf),
                                MsgBoxStyle::vbYesNoCancel + MsgBoxStyle::vbQuestion,
                                S(QStringLiteral("DM.ConfFileRep")));
            } else {
                // A checked-out file of this folder is never overwritten.
                for (const XmlNode& file : folderIndex().files(name))
                    if (file.attribute(QStringLiteral("ParentID")) == ParentFolderID &&
                        file.attribute(QStringLiteral("FileStatus")) ==
                            QLatin1String("CHECKEDOUT")) {
                        const QString deny = S(QStringLiteral("DM.VC.DenyOverwrite"));
                        MsgBox(deny, MsgBoxStyle::vbInformation, deny);
                        answer = QStringLiteral("NO");
                        return;
                    }
                // Reset to 5 so a prompt closed without an answer picks no branch; its 6 and 7
                // meet vbYes and vbNo.
                VCResult = 5;
                // The prompt is made once and kept in m_prompt for later questions; with no
                // factory or no prompt made, CantCreate is raised.
                if (!m_prompt && createVCPrompt1)
                    m_prompt = createVCPrompt1();
                if (!m_prompt)
                    raiseError(VbErr::CantCreate);
                m_prompt->Parent = this;
                m_prompt->LanguageObject = settings.LanguageObject;
                m_prompt->FileName = name;
                m_prompt->Show(true);
                choice = VCResult;
            }
            // An unload during the question ends the check with the answer so far.
            if (!alive)
                return;
            if (choice == MsgBoxResult::vbYes) {
                if (refusedOverwrite(name)) {
                    answer = QStringLiteral("NO");
                    return;
                }
                answer = QStringLiteral("True");
                // A page-1 row of the same name is asked about as well, and its answer wins.
                if (const QString scan = rowScan(name); !scan.isEmpty()) {
                    answer = scan;
                    return;
                }
            } else if (choice == MsgBoxResult::vbNo) {
                answer = numberName(name, suffix);
                return;
            } else if (choice == MsgBoxResult::vbCancel) {
                answer = QStringLiteral("NO");
                return;
            }
        }
        // Reached when no stored name ended the check; a matching page-1 row then decides.
        if (const QString scan = rowScan(name); !scan.isEmpty())
            answer = scan;
    });
    return answer;
}

bool frmUpload::IsNameTaken(const QString& name) {
    bool taken = false;
    trap([&] {
        NameCheckPass pass(*this);
        const QString upper = name.toUpper();
        // Case-insensitive: "Report.PDF" is taken when the folder document lists "report.pdf",
        // whatever its ParentID.
        if (folderIndex().upperNames.contains(upper)) {
            taken = true;
            return;
        }
        for (auto it = m_rowNames.cbegin(); it != m_rowNames.cend(); ++it)
            if (it.key().toUpper() == upper) {
                taken = true;
                return;
            }
    });
    return taken;
}

namespace {

// Compares two values as what they hold; false when they cannot be compared.
bool lessThan(const QVariant& a, const QVariant& b, bool& comparable) {
    // Two texts compare as texts, so "10" sorts before "9"; a text meeting a number must be
    // numeric, else the pair is not comparable.
    const bool aText = a.typeId() == QMetaType::QString;
    const bool bText = b.typeId() == QMetaType::QString;
    comparable = true;
    if (aText && bText)
        return a.toString() < b.toString();
    if (aText != bText && !IsNumeric(aText ? a : b)) {
        comparable = false;
        return false;
    }
    return CDbl(a) < CDbl(b);
}

} // namespace

void frmUpload::NumSort(QVariantList& values, bool ascending) {
    const qsizetype n = values.size();
    for (qsizetype i = 0; i < n; ++i)
        for (qsizetype j = 0; j < n; ++j) {
            bool comparable = false;
            const bool swap = ascending ? lessThan(values[i], values[j], comparable)
                                        : lessThan(values[j], values[i], comparable);
            // Pairs that cannot be compared are never swapped.
            if (comparable && swap)
                values.swapItemsAt(i, j);
        }
}
