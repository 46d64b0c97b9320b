#pragma once

#include "controlfixture.h"
#include "docmgmt/control/thumbview.h"
#include "docmgmt/model/permrequest.h"
#include "platform/forms/keyedlist.h"
#include "platform/forms/keyedtree.h"

// A store under version control with the session's user 5 (group 2): folders A (ID2, full
// rights) and B (ID3, none); in the root, plan.dwg (FI10, not checked out), mine.dwg (FI11,
// checked out to user 5), theirs.dwg (FI12, uploaded and checked out by user 3), old.dwg (FI15,
// version 3, checked out to user 5), and the web link FI13; in A, a.pdf (FI20).
inline QString vcStore(const QString& plan = QString()) {
    return listable(
        QString(R"(<folder ID="1" Name="Root" ParentID="0" AccessType="4095" CurrentUserID="5" )"
                R"(CurrentGroupID="2" SessionID="77" ProxyUser="" IsUsingSSL="0">)"
                R"(<folder ID="2" Name="A" ParentID="1" AccessType="4095">)"
                R"(<file ID="20" ParentID="2" Name="a.pdf" Type="pdf" GUID="GA" TNGUID="" )"
                R"(AccessType="4095" FileStatus="ACTIVE" CheckedOutTo="" CheckedOutToUserID=""/>)"
                R"(</folder>)"
                R"(<folder ID="3" Name="B" ParentID="1" AccessType="0"/>)"
                R"(<file ID="10" ParentID="1" Name="plan.dwg" Type="dwg" GUID="G10" TNGUID="T10" )"
                R"(OwnerID="5" AccessType="4095" FileStatus="ACTIVE" CheckedOutTo="" )"
                R"(CheckedOutToUserID="" %1/>)"
                R"(<file ID="11" ParentID="1" Name="mine.dwg" Type="dwg" GUID="G11" TNGUID="" )"
                R"(OwnerID="5" AccessType="4095" FileStatus="CHECKEDOUT" CheckedOutTo="Me" )"
                R"(CheckedOutToUserID="5"/>)"
                R"(<file ID="12" ParentID="1" Name="theirs.dwg" Type="dwg" GUID="G12" TNGUID="" )"
                R"(UserID="3" OwnerID="3" AccessType="4095" FileStatus="CHECKEDOUT" )"
                R"(CheckedOutTo="Ann" CheckedOutToUserID="3"/>)"
                R"(<file ID="15" ParentID="1" Name="old.dwg" Type="dwg" GUID="G15" TNGUID="" )"
                R"(OwnerID="0" AccessType="4095" FileStatus="CHECKEDOUT" CheckedOutTo="Me" )"
                R"(CheckedOutToUserID="5" VersionNumber="3"/>)"
                R"(<file ID="13" ParentID="1" Name="site" Type="URL" AccessType="4095" )"
                R"(FileStatus="" CheckedOutTo="" CheckedOutToUserID=""/>)"
                R"(</folder>)")
            .arg(plan),
        true);
}

inline const char kVCLanguage[] =
    "<Lang><DM.JqDocMgt v=\"Document Manager\"/>"
    "<DM.VC.PermCheckOut v=\"You may not check out %1\"/><DM.PermDen v=\"Denied\"/>"
    "<DM.VC.ConfDownload v=\"Copy?\"/><DM.VC.ConfMDownload v=\"Copies?\"/>"
    "<DM.VC.Download v=\"Download a copy\"/><DM.VC.MDownload v=\"Download %1 copies?\"/>"
    "<DM.VC.ConfirmUndo v=\"Undo?\"/><DM.VC.ConfUndoTitle v=\"Undo\"/>"
    "<DM.VC.OverwriteRecover v=\"Overwrite %1?\"/><DM.PermOneOnly v=\"One only\"/>"
    "<DM.FolderPermsPrevailInEffect v=\"Folder rights of %1 prevail\"/>"
    "<DM.ItemPerms v=\"Permissions of %1\"/><DM.SubConf1 v=\"Subscribe to %1\"/>"
    "<DM.ConfirmSubscription v=\"Subscribe\"/><DM.InvalidProxy v=\"Invalid proxy\"/>"
    "<DM.Badlogon v=\"Bad logon\"/></Lang>";

// The control loaded with vcStore and version control on, the root listed, the user named "Me".
class VCTest : public ControlTest {
protected:
    void loadStore(const QString& xml = vcStore()) {
        ctrl->setXMLLanguage(QString::fromLatin1(kVCLanguage));
        ctrl->setVCState("Yes");
        load(xml);
        ctrl->setCurrentUserName("Me");
    }
    KeyedList& list() { return *ctrl->views().FileList; }
    ListItem row(const QString& key) { return list().findItem(key); }
    void select(const QStringList& keys) {
        for (int i = 0; i < list().count(); ++i)
            list().itemAt(i).setSelected(keys.contains(list().itemAt(i).key()));
    }
    XmlNode element(const QString& key) { return ctrl->folders().GetXMlNode(key); }
    QString attr(const QString& key, const char* name) {
        return element(key).attribute(QLatin1String(name));
    }
    // The thumbnail view showing these cells (key, full name, selected), as the control's
    // parts read it; the caption is fitted from the full name.
    void viewCells(const QList<ThumbnailCell>& cellList) {
        ctrl->viewStyle().set(ListView::Thumbnails);
        QList<ThumbnailGrid::Cell> shown;
        for (const ThumbnailCell& c : cellList) {
            ThumbnailGrid::Cell cell;
            cell.key = c.key;
            cell.fullName = c.fullName;
            cell.selected = c.selected;
            shown << cell;
        }
        ctrl->thumbnails().showCells(shown);
    }
    QStringList requestTexts() const {
        QStringList out;
        for (const FakePage::Request& r : page->requests)
            out << QString::number(r.action.toInt()) + " " + r.data;
        return out;
    }
};
