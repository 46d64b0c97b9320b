// The linked-file band and the web-link command.
#include "docmgmt/control/ctllinks.h"
#include "docmgmt/control/commandenabling.h"
#include "docmgmt/control/controlchannel.h"
#include "docmgmt/control/listcolumns.h"

#include "docmgmt/dialogs/dialogfactory.h"
#include "docmgmt/dialogs/transferforms.h"
#include "docmgmt/model/itemkeys.h"
#include "docmgmt/model/itemrights.h"
#include "docmgmt/model/pagereaders.h"
#include "docmgmt/model/panes.h"
#include "docmgmt/model/permhelper.h"
#include "docmgmt/model/permrequest.h"
#include "docmgmt/model/replyreaders.h"
#include "platform/automation/filesize.h"
#include "platform/automation/vbconvert.h"
#include "platform/automation/vberror.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/menus.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/twips.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

using namespace MsgBoxStyle;

namespace {

// Keeps the band of linked files below the list and adds web links to the listed folder.
// LinkedFiles wires itself in its constructor to the band's add and remove buttons, the mnuLink
// menu item, the "addurllink" toolbar command and the column set-up signal. The page fills the
// band by setting XMLLinkedFiles. LinkFiles adds the selected files and RemoveLinkedFiles drops
// the selected rows, and each then sends the band's file IDs to the page as action 15.
// AddWebLinkCommand checks the listed folder's rights and asks for a URL on a link form;
// AddWebLink then sends the new file as action 5.
const QString kCrLf = QStringLiteral("\r\n");
const QString kUrl = QStringLiteral("URL");
constexpr uint32_t kBlack = 0x000000;
// Web-link rows are drawn in this colour; in BGR order the high byte is blue.
constexpr uint32_t kBlue = 0xFF0000; // BGR

// An attribute the band reads: a missing one fails as reading Null does.
QString required(const XmlNode& e, const char* name) {
    // Raising here, instead of returning an empty text, stops LinkFiles on a thumbnail whose
    // element lacks a column it copies. The enclosing trap handles the error.
    const QString n = QLatin1String(name);
    if (!e.hasAttribute(n))
        raiseError(VbErr::InvalidUseOfNull, QStringLiteral("Invalid use of Null"));
    return e.attribute(n);
}

// The image types of the image-link mode, by the name's last characters; the dot is not tested.
bool isImageName(const QString& name) {
    const QString upper = name.toUpper();
    return upper.endsWith(QLatin1String("GIF")) || upper.endsWith(QLatin1String("JPG")) ||
           upper.endsWith(QLatin1String("PNG")) || upper.endsWith(QLatin1String("JPEG"));
}

} // namespace

LinkedFiles::LinkedFiles(const Parts& parts)
    : m_ctx(parts.ctx), m_channel(parts.channel), m_selection(parts.selection),
      m_linkedView(parts.linkedView), m_cmdAddLink(parts.addLink),
      m_cmdRemoveLink(parts.removeLink), m_list(parts.list) {
    // The button is the connection's context, so the connection ends when the button is destroyed.
    QObject::connect(&m_cmdAddLink, &QPushButton::clicked, &m_cmdAddLink,
                     [this] { cmdAddLink_Click(); });
    QObject::connect(&m_cmdRemoveLink, &QPushButton::clicked, &m_cmdRemoveLink,
                     [this] { cmdRemoveLink_Click(); });
    MenuItem& link = parts.menus.item(QStringLiteral("mnuLink"));
    // The menu click runs inside the channel's trap. The toolbar command calls the method
    // directly, and the method traps on its own.
    QObject::connect(&link, &MenuItem::Click, &link, [this] {
        m_channel.trapBody(QStringLiteral("  "), [&] { AddWebLinkCommand(); });
    });
    parts.toolCommands.insert(QStringLiteral("addurllink"), [this] { AddWebLinkCommand(); });
    // Columns are added when the signal fires, using the version-control flag the signal carries.
    parts.columnsSetUp.connect([this](bool versionControl) { setUpColumns(versionControl); });
}

void LinkedFiles::setUpColumns(bool versionControl) {
    if (!versionControl) {
        for (const ListColumn& c : kPlainColumns)
            addColumnOnce(m_linkedView, c, c.width);
        return;
    }
    // Under version control CheckedOutTo is added with width 0; the other columns get their listed
    // widths.
    for (const ListColumn& c : kVersionColumns)
        addColumnOnce(m_linkedView, c,
                      QLatin1String(c.key) == QLatin1String("CheckedOutTo") ? 0 : c.width);
}

std::shared_ptr<ILinkForm> LinkedFiles::newLinkForm() {
    // Without a dialog factory no form is made, and the caller raises CantCreate.
    if (!m_ctx.services.dialogs)
        return nullptr;
    m_channel.holdLinkForm(m_ctx.services.dialogs->createLinkForm());
    return m_channel.linkForm();
}

// ---- Filling from the page ----------------------------------------------------------------

QVariant LinkedFiles::XMLLinkedFiles() const {
    return m_xmlLinkedFiles;
}

void LinkedFiles::setXMLLinkedFiles(const QVariant& value) {
    m_ctx.page.trap(QStringLiteral(" Property Let XMLLinkedFiles "), [&] {
        // The text is stored first, so XMLLinkedFiles reads it back even if filling the band then
        // fails.
        m_xmlLinkedFiles = value.toString();
        InitLinkedFiles();
    });
}

void LinkedFiles::InitLinkedFiles() {
    m_ctx.page.trap(QStringLiteral(" Private Sub InitLinkedFiles() "), [&] {
        // The reader may stop at an incomplete file and report it in error. The files read before
        // that one are still shown.
        const LinkedFileList linked = readLinkedFiles(m_xmlLinkedFiles.toString(), m_ctx.vcOn);
        KeyedList& band = m_linkedView;
        const bool vc = m_ctx.vcOn;
        for (const LinkedFile& file : linked.files) {
            ListRowData row;
            row.text = file.name;
            row.tag = file.accessType;
            row.key = ItemKey::file(file.id);
            const QString& type = file.type;
            auto& subs = row.subItems;
            // A web-link row shows only its name and the DM.NetLink text as its title; its other
            // columns are empty.
            if (file.webLink) {
                row.largeIcon = row.smallIcon = QStringLiteral("web");
                row.foreColor = kBlue;
                subs = {
                    {vc ? QStringLiteral("RevisionNumber") : QStringLiteral("number"), {}, {}},
                    {QStringLiteral("title"), m_ctx.GetString(QStringLiteral("DM.NetLink")), {}},
                    {QStringLiteral("description"), {}, {}},
                    {QStringLiteral("size"), {}, {}},
                    {QStringLiteral("type"), {}, {}},
                    {QStringLiteral("date"), {}, {}}};
            } else {
                row.largeIcon = row.smallIcon = QStringLiteral("file");
                row.foreColor = kBlack;
                // The size column shows the formatted text and keeps the raw size as its tag.
                const QString sizeText = FormatFileSize(file.bytes);
                const QString fileText = m_ctx.GetString(QStringLiteral("DM.File"));
                // With version control the type text puts a space before the file word: type "PDF"
                // gives "PDF " followed by the DM.File text. The guid column's tag holds the
                // thumbnail guid.
                if (vc) {
                    subs = {{QStringLiteral("RevisionNumber"), file.revision, {}},
                            {QStringLiteral("title"), file.title, {}},
                            {QStringLiteral("description"), file.description, {}},
                            {QStringLiteral("size"), sizeText, file.size},
                            {QStringLiteral("type"), type + u' ' + fileText, type},
                            {QStringLiteral("date"), file.uploadDate, {}},
                            {QStringLiteral("Number"), file.number, {}},
                            {QStringLiteral("CheckedOutTo"), {}, {}},
                            {QStringLiteral("guid"), file.guid, file.tnGuid}};
                } else {
                    // Without version control only size, type and guid carry values, and the type
                    // text is joined to the file word without a space.
                    subs = {{QStringLiteral("number"), {}, {}},
                            {QStringLiteral("title"), {}, {}},
                            {QStringLiteral("description"), {}, {}},
                            {QStringLiteral("size"), sizeText, file.size},
                            {QStringLiteral("type"), type + fileText, type},
                            {QStringLiteral("date"), {}, {}},
                            {QStringLiteral("Number"), {}, {}},
                            {QStringLiteral("guid"), file.guid, file.tnGuid}};
                }
            }
            // Rows are only ever added; a key already shown fails here.
            band.addItems({row});
        }
        // The files after an incomplete one are not read.
        if (linked.error)
            throw *linked.error;
    });
}

// ---- Adding and removing --------------------------------------------------------------------

bool LinkedFiles::imageLinkMode() const {
    // Mode 3 is the image-link mode, in which the band holds at most one image.
    return m_ctx.folders.session().Mode.value_or(0) == 3;
}

void LinkedFiles::linkWarning(const QString& key) {
    MsgBox(m_ctx.GetString(key), vbExclamation, m_ctx.GetString(QStringLiteral("DM.LinkImgArt")));
}

// Builds a LinkedFiles element with LinkMode "1" or "0" and one file child per band row, in band
// order. Each child's ID is the number taken from the row key; names are added only when withNames
// is set.
QString LinkedFiles::linkRequest(bool withNames) const {
    XmlDocument doc;
    XmlNode root = doc.createElement(QStringLiteral("LinkedFiles"));
    root.setAttribute(QStringLiteral("LinkMode"),
                      withNames ? QStringLiteral("1") : QStringLiteral("0"));
    doc.appendChild(root);
    KeyedList& band = m_linkedView;
    for (int i = 0; i < band.count(); ++i) {
        const ListItem row = band.itemAt(i);
        XmlNode file = doc.createElement(QStringLiteral("file"));
        file.setAttribute(QStringLiteral("ID"), KeyToNum(row.key()));
        if (withNames)
            file.setAttribute(QStringLiteral("Name"), row.text());
        root.appendChild(file);
    }
    return doc.xml();
}

void LinkedFiles::LinkFiles() {
    m_ctx.page.trap(QStringLiteral(" Private Sub LinkFiles() "), [&] {
        KeyedList& band = m_linkedView;
        const bool imageMode = imageLinkMode();
        // In image mode, a band that already has a row is refused before the selection is read,
        // and nothing is sent to the page.
        if (imageMode && band.count() > 0) {
            linkWarning(QStringLiteral("DM.LinkOneImg"));
            return;
        }
        // The selection: thumbnail cells or list rows, files only.
        struct Candidate {
            QString key, name;
            std::optional<ListRowData> row; // none for a thumbnail cell
        };
        QList<Candidate> selection;
        // Null in the thumbnail view. There a candidate has no row, and its columns come from the
        // store's element.
        ListRowAccess* const rows = m_selection.shownRows();
        for (const ShownItem& item : m_selection.selectedItems())
            if (ItemKey::isFile(item.key))
                selection.append(
                    {item.key, item.name,
                     rows ? std::optional(rows->rowData(item.position)) : std::nullopt});
        for (const Candidate& c : selection) {
            // A file already in the band is skipped without a message.
            if (!band.findItem(c.key).isNull())
                continue;
            // A non-image file is refused with a warning, and the next candidate is tried.
            if (imageMode && !isImageName(c.name)) {
                linkWarning(QStringLiteral("DM.LinkValidImg"));
                continue;
            }
            // Only the first image is added. The next one warns and ends the loop, but the request
            // is still sent.
            if (imageMode && band.count() > 0) {
                linkWarning(QStringLiteral("DM.LinkOneImg"));
                break;
            }
            ListRowData data;
            data.key = c.key;
            data.text = c.name;
            data.largeIcon = data.smallIcon = QStringLiteral("file");
            // A list row is copied with its tag, its colour, and every column with that column's
            // tag.
            if (c.row) {
                data.tag = c.row->tag;
                data.foreColor = c.row->foreColor;
                for (const ListRowData::SubItem& sub : c.row->subItems)
                    data.subItems.append({sub.key, sub.text, sub.tag});
            } else {
                const XmlNode file = m_ctx.folders.GetXMlNode(c.key);
                if (file.isNull())
                    raiseError(VbErr::ObjectNotSet);
                const auto value = [&](const char* name) { return required(file, name); };
                const bool vc = m_ctx.vcOn;
                // Under version control the first column is RevisionNumber with an empty text, and
                // Number is appended last. Otherwise the first column holds Number.
                data.subItems = {{vc ? QStringLiteral("RevisionNumber") : QStringLiteral("number"),
                                  vc ? QString() : value("Number"),
                                  {}},
                                 {QStringLiteral("title"), value("Title"), {}},
                                 {QStringLiteral("description"), value("Description"), {}},
                                 {QStringLiteral("size"), value("Size"), {}},
                                 {QStringLiteral("type"), value("Type"), {}},
                                 {QStringLiteral("date"), value("UploadDate"), {}}};
                if (vc)
                    data.subItems.append({QStringLiteral("Number"), value("Number"), {}});
            }
            band.addItems({data});
        }
        QString request = linkRequest(false);
        // Keeps only the text before the first line break. If there is none, indexOf gives -1 and
        // left(-1) returns the whole text.
        request = request.left(request.indexOf(kCrLf));
        // Sent even when no row was added, so the page gets the band's current IDs.
        m_ctx.page.raiseAction(15, request);
    });
}

void LinkedFiles::RemoveLinkedFiles() {
    m_ctx.page.trap(QStringLiteral(" Private Sub RemoveLinkedFiles() "), [&] {
        KeyedList& band = m_linkedView;
        // Walks backward so that removing a row does not shift the rows still to be examined.
        for (int i = band.count() - 1; i >= 0; --i)
            if (band.itemAt(i).selected())
                band.removeItemAt(i);
        // Unlike LinkFiles, this report carries each row's name and is sent whole.
        m_ctx.page.raiseAction(15, linkRequest(true));
    });
}

bool LinkedFiles::hasRows() const {
    return m_linkedView.count() > 0;
}

void LinkedFiles::RemoveDeletedLinks(const QStringList& ids) {
    KeyedList& band = m_linkedView;
    // An empty band returns without sending a report.
    if (band.count() == 0)
        return;
    // The user's selection is dropped, so only the rows of the deleted IDs are removed. With no
    // IDs the method stops after this and sends nothing.
    band.clearSelection();
    if (ids.isEmpty())
        return;
    for (const QString& id : ids) {
        const QString key = ItemKey::file(id);
        for (int i = 0; i < band.count(); ++i) {
            ListItem row = band.itemAt(i);
            if (row.key().compare(key, Qt::CaseInsensitive) == 0)
                row.setSelected(true);
        }
    }
    RemoveLinkedFiles();
}

void LinkedFiles::cmdAddLink_Click() {
    m_ctx.page.trap(QStringLiteral(" cmdAddLink_Click()  "), [&] { LinkFiles(); });
}

void LinkedFiles::cmdRemoveLink_Click() {
    m_ctx.page.trap(QStringLiteral(" cmdRemoveLink_Click() "), [&] { RemoveLinkedFiles(); });
}

// ---- Web links ------------------------------------------------------------------------------

bool LinkedFiles::rightOn(const XmlNode& element, bool (cls_PermRequest::*right)() const) const {
    return hasRightOn(m_ctx.folders, m_ctx.isAdmin, element, right, NullElement::ReadsNothing);
}

// The rights, the existing-link search and the new link's parent are all those of the folder the
// list shows, judged on a request of its own.
void LinkedFiles::AddWebLinkCommand() {
    m_ctx.page.trap(QStringLiteral("  "), [&] {
        // An empty tag means no folder is listed, and it raises ObjectNotSet.
        const QString listed = m_list.listTag();
        const XmlNode folder =
            listed.isEmpty() ? XmlNode() : m_ctx.folders.GetXMlNode(listed, ItemType::Folder);
        if (folder.isNull())
            raiseError(VbErr::ObjectNotSet);
        const QString denied = m_ctx.GetString(QStringLiteral("DM.PermDen"));
        // Without the upload right on the folder, the user sees the folder's name with the
        // access-denied text, and no form opens.
        if (!rightOn(folder, &cls_PermRequest::CanUpload)) {
            MsgBox(m_ctx.GetString(QStringLiteral("DM.PermLink"),
                                   folder.attribute(QStringLiteral("Name"))) +
                       kCrLf + kCrLf + m_ctx.GetString(QStringLiteral("DM.AccDeny")),
                   vbCritical, denied);
            return;
        }
        const std::shared_ptr<ILinkForm> form = newLinkForm();
        if (!form)
            raiseError(VbErr::CantCreate);
        form->LanguageObject = m_ctx.lang;
        form->Show(true);
        // A cancelled form or an empty URL ends the command silently.
        if (!form->OK() || form->URLPath().isEmpty())
            return;
        const QString url = form->URLPath();
        // Only the folder's direct children are searched, for a URL-type file whose name matches
        // the URL without case.
        for (const XmlNode& child : folder.childElements()) {
            if (child.nodeName() != QLatin1String("file") ||
                child.attribute(QStringLiteral("Type")) != kUrl ||
                child.attribute(QStringLiteral("Name")).compare(url, Qt::CaseInsensitive) != 0)
                continue;
            const QString refusal = m_ctx.GetString(QStringLiteral("DM.PermDel"), url) +
                                    QStringLiteral(".") + kCrLf + kCrLf;
            // An existing link whose IsFileLinked attribute is present and not "0" cannot be
            // replaced.
            if (child.hasAttribute(QStringLiteral("IsFileLinked")) &&
                child.attribute(QStringLiteral("IsFileLinked")) != QLatin1String("0")) {
                MsgBox(refusal + m_ctx.GetString(QStringLiteral("DM.FileIsLinked")), vbCritical,
                       denied);
                return;
            }
            // Replacing an existing link needs the delete right on that link.
            if (!rightOn(child, &cls_PermRequest::CanDelete)) {
                MsgBox(refusal + m_ctx.GetString(QStringLiteral("DM.AccDeny")), vbCritical, denied);
                return;
            }
            break; // only the first match is examined
        }
        AddWebLink(url);
    });
}

void LinkedFiles::AddWebLink(const QString& sURL) {
    m_ctx.page.trap(QStringLiteral("  "), [&] {
        bool replace = false;
        const ListRowAccess& rows = m_selection.listRows();
        // Matches the list's row texts exactly, with case. Each match asks the user again, and a
        // single No ends the command without a request.
        for (int i = 0; i < rows.rowCount(); ++i) {
            if (rows.rowText(i) != sURL)
                continue;
            if (MsgBox(m_ctx.GetString(QStringLiteral("DM.LinkAlreadyExists")),
                       vbQuestion | vbYesNo,
                       m_ctx.GetString(QStringLiteral("DM.AddLink"))) == MsgBoxResult::vbNo)
                return;
            replace = true;
        }
        // The parent is the number taken from the list's tag, which is the folder the list shows.
        const QString parent = KeyToNum(m_list.listTag());
        XmlDocument doc;
        XmlNode root = doc.createElement(QStringLiteral("NewFiles"));
        doc.appendChild(root);
        XmlNode file = doc.createElement(QStringLiteral("file"));
        // A web link is sent as a file of type URL with size 0, already marked as uploaded.
        // Replace is True only when a listed row had the same text and the user agreed.
        const std::pair<const char*, QString> attributes[] = {
            {"Name", sURL},
            {"ParentID", parent},
            {"Type", kUrl},
            {"Size", QStringLiteral("0")},
            {"Description", {}},
            {"Number", {}},
            {"Title", {}},
            {"GUID", {}},
            {"XRefID", {}},
            {"IsUploaded", QStringLiteral("True")},
            {"Replace", replace ? QStringLiteral("True") : QStringLiteral("False")}};
        for (const auto& [name, value] : attributes)
            file.setAttribute(QLatin1String(name), value);
        root.appendChild(file);
        // Action 5 receives the request with a "Param1=" prefix in front of it.
        m_ctx.page.raiseAction(5, QStringLiteral("Param1=") + doc.xml());
    });
}
