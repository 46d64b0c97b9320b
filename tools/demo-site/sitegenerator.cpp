// The sample store: a building project's document store with a few dozen folders and a few
// hundred files, made from fixed tables and a seeded generator so that every run writes the
// same bytes.
#include "tools/demo-site/demosite.h"
#include "tools/demo-site/sitebodies.h"
#include "tools/demo-site/sitethumbnails.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <random>
#include <vector>

namespace demosite {

namespace {

// One row of the sample user table. Each id equals the row's position plus one, which lookups such
// as kUsers[kCurrentUser - 1] rely on.
struct User {
    int id;
    const char* name;
    const char* login;
    int group;
};

// Row 0 is the administrator. The uploader and lock-holder draws index from 1, so generated files
// never name user 1.
constexpr User kUsers[] = {
    {1, "Administrator", "admin", 1},      {2, "Mara Lindqvist", "mlindqvist", 1},
    {3, "Tom Okafor", "tokafor", 2},       {4, "Priya Raman", "praman", 1},
    {5, "Jonas Weber", "jweber", 2},       {6, "Claire Dubois", "cdubois", 3},
    {7, "Sam Whitfield", "swhitfield", 2}, {8, "Elena Costa", "ecosta", 3},
};
// User 2, in group 1. It is the root's CurrentUserID and the uploader and owner of the extras and
// links. In the permission entries its group gets each item's full mask.
constexpr int kCurrentUser = 2;

struct Group {
    int id;
    const char* name;
};
// Ids must match the group values in kUsers. Group 1 is the current user's group in
// addPermissions.
constexpr Group kGroups[] = {{1, "Design Team"}, {2, "Contractors"}, {3, "Client"}};
constexpr const char* kProject = "Riverside Library";

// What a folder holds decides the names, types and sizes of its files.
enum class Kind { Drawings, Documents, Calculations, Photos, Letters, Minutes, Schedules };

// One folder to create. It holds the kind that shapes its files, how many files it gets directly,
// and the mask stored as the AccessType of the folder and its files. Subfolders are created before
// the folder's own files.
struct FolderPlan {
    const char* name;
    Kind kind;
    // Must not exceed the distinct names the kind can produce, or fileText never returns.
    int files;
    int access; // the current user's access mask
    std::vector<FolderPlan> children;
};

// Discipline letters of the top folders, used in drawing and document numbers.
const QList<QPair<const char*, const char*>> kDisciplines = {
    {"01 Architecture", "A"},   {"02 Structural", "S"},      {"03 Mechanical", "M"},
    {"04 Electrical", "E"},     {"05 Civil", "C"},           {"06 Contracts", "K"},
    {"07 Correspondence", "L"}, {"08 Meeting Minutes", "N"}, {"09 Site Photos", "P"},
    {"10 Submittals", "U"}};

// Ten top folders, whose names must match kDisciplines to get their letters. Changing a count, the
// order or a mask changes every random draw after it, and with it the whole generated store.
std::vector<FolderPlan> plan() {
    // Only folders with exactly this mask can hold checked-out files or receive web links.
    constexpr int all = 4095;
    // Used by the contracts and the superseded drawings, which therefore get no checked-out files
    // and no links.
    constexpr int readOnly = 1 | 2 | 8; // read, list, open
    return {
        {"01 Architecture",
         Kind::Documents,
         4,
         all,
         {{"Drawings",
           Kind::Drawings,
           14,
           all,
           {{"Issued for Construction", Kind::Drawings, 12, all, {}},
            {"Superseded", Kind::Drawings, 8, readOnly, {}}}},
          {"Sketches", Kind::Photos, 6, all, {}},
          {"Renderings", Kind::Photos, 5, all, {}},
          {"Specifications", Kind::Documents, 9, all, {}}}},
        {"02 Structural",
         Kind::Documents,
         3,
         all,
         {{"Drawings", Kind::Drawings, 12, all, {}},
          {"Calculations", Kind::Calculations, 10, all, {}},
          {"Reports", Kind::Documents, 6, all, {}}}},
        {"03 Mechanical",
         Kind::Documents,
         3,
         all,
         {{"Drawings", Kind::Drawings, 11, all, {}}, {"Schedules", Kind::Schedules, 7, all, {}}}},
        {"04 Electrical",
         Kind::Documents,
         3,
         all,
         {{"Drawings", Kind::Drawings, 10, all, {}}, {"Lighting", Kind::Calculations, 6, all, {}}}},
        {"05 Civil",
         Kind::Documents,
         2,
         all,
         {{"Site Plans", Kind::Drawings, 8, all, {}}, {"Surveys", Kind::Documents, 6, all, {}}}},
        {"06 Contracts",
         Kind::Documents,
         7,
         readOnly,
         {{"Subcontracts", Kind::Documents, 6, readOnly, {}}}},
        {"07 Correspondence",
         Kind::Letters,
         3,
         all,
         {{"Incoming", Kind::Letters, 14, all, {}}, {"Outgoing", Kind::Letters, 13, all, {}}}},
        {"08 Meeting Minutes", Kind::Minutes, 16, all, {}},
        {"09 Site Photos",
         Kind::Photos,
         2,
         all,
         {{"2024-03", Kind::Photos, 12, all, {}},
          {"2024-04", Kind::Photos, 14, all, {}},
          {"2024-05", Kind::Photos, 13, all, {}}}},
        {"10 Submittals",
         Kind::Documents,
         2,
         all,
         {{"Approved", Kind::Documents, 10, all, {}},
          {"Pending Review", Kind::Documents, 8, all, {}}}},
    };
}

// Sheet names for drawings. Repeats within a folder are avoided by redrawing in fileText, not by
// this list.
const QStringList kSheets = {"Ground Floor Plan",
                             "First Floor Plan",
                             "Second Floor Plan",
                             "Roof Plan",
                             "North Elevation",
                             "South Elevation",
                             "East Elevation",
                             "West Elevation",
                             "Section A-A",
                             "Section B-B",
                             "Stair Core Details",
                             "Curtain Wall Details",
                             "Reading Room Ceiling Plan",
                             "Foundation Layout",
                             "Ground Beam Schedule",
                             "Column Grid",
                             "Ductwork Layout",
                             "Plant Room Layout",
                             "Sprinkler Layout",
                             "Small Power Layout",
                             "Lighting Layout",
                             "Fire Alarm Layout",
                             "Drainage Layout",
                             "External Works",
                             "Car Park Layout",
                             "Landscape Plan",
                             "Door Schedule",
                             "Window Schedule",
                             "Toilet Core Details",
                             "Entrance Canopy Details"};

const QStringList kDocuments = {"Design Statement",
                                "Fire Strategy",
                                "Acoustic Report",
                                "Energy Statement",
                                "Outline Specification",
                                "Finishes Specification",
                                "Door Hardware Specification",
                                "Geotechnical Report",
                                "Planning Conditions",
                                "Access Statement",
                                "Risk Register",
                                "Programme",
                                "Cost Plan",
                                "Method Statement",
                                "Commissioning Plan",
                                "Handover Checklist",
                                "Material Samples Record",
                                "Lift Specification",
                                "Roofing Warranty",
                                "Insurance Certificate"};

const QStringList kCalculations = {
    "Roof Beam Design",     "Transfer Slab Check", "Wind Load Analysis", "Foundation Settlement",
    "Stair Stringer Check", "Lighting Levels",     "Cable Sizing",       "Heat Loss",
    "Ventilation Rates",    "Drainage Capacity",   "Column Buckling",    "Balcony Connection"};

const QStringList kSubjects = {
    "Stair handrail height",   "Reading room acoustics", "Curtain wall sample",
    "Delay to steel delivery", "Change to roof finish",  "Site access on Saturdays",
    "Planning condition 12",   "Fire door ironmongery",  "Drainage connection",
    "Lift pit depth",          "Car park lighting",      "Book return chute",
    "Payment application 4",   "Snagging walkthrough"};

const QStringList kPhotoScenes = {"North elevation, formwork",
                                  "Ground beam reinforcement",
                                  "Steel frame, level 2",
                                  "Roof deck",
                                  "Curtain wall install",
                                  "Plant room",
                                  "Reading room ceiling",
                                  "Entrance canopy",
                                  "External works",
                                  "Car park drainage",
                                  "Stair core",
                                  "Site hoarding",
                                  "Concrete pour, slab 1",
                                  "Scaffold inspection"};

// The last entry is empty, so about one file in nine has no description.
const QStringList kDescriptions = {"Issued for coordination with the design team.",
                                   "Updated after the design review of the previous week.",
                                   "Comments from the client incorporated.",
                                   "For information only; not for construction.",
                                   "Revised to suit the structural grid.",
                                   "Prepared for the planning submission.",
                                   "Agreed at the last site meeting.",
                                   "Awaiting the contractor's comments.",
                                   ""};

// Each pair becomes a link record whose Name is the address and whose Title is the label. The
// order decides which folder gets each one.
const QList<QPair<const char*, const char*>> kLinks = {
    {"https://www.example.org/riverside-library/planning", "Planning portal entry"},
    {"https://www.example.org/riverside-library/webcam", "Site webcam"},
    {"https://www.example.com/standards/fire-doors", "Fire door guidance"},
    {"https://www.example.com/products/curtain-wall-system", "Curtain wall system data"},
    {"https://www.example.net/weather/riverside", "Local weather forecast"},
};

// The sample's files are of types the viewer opens: drawings are DXF, office documents PDF.
// One DWG, one DOCX and one XLSX (kExtras) show the cannot-open path.
QString viewable(const QString& type) {
    // dwg becomes dxf, and docx and xlsx become pdf; every other type passes unchanged. Generated
    // files all go through here or use fixed types, so only kExtras carry dwg, docx or xlsx.
    if (type == QLatin1String("dwg"))
        return QStringLiteral("dxf");
    if (type == QLatin1String("docx") || type == QLatin1String("xlsx"))
        return QStringLiteral("pdf");
    return type;
}

// Files of the root folder with a part to play in the demo: the layered PDF, a site plan whose
// "XRefID" names the title block (so an open fetches a reference), and one file of each type
// the viewer cannot open.
constexpr const char* kLayeredPlan = "Layered Ground Floor Plan.pdf";
// Matched by name in addExtras and in writeBodies, so the reference ID and the title-block body
// follow it together.
constexpr const char* kTitleBlock = "Title Block.dxf";
struct Extra {
    const char* name;
    const char* title;
};
// The title block comes before the site plan, so its ID is already known when the site plan's
// XRefID is written.
constexpr Extra kExtras[] = {
    {kLayeredPlan, "Ground floor plan with layers"},
    {kTitleBlock, "Sheet title block"},
    {"Site Plan.dxf", "Site plan"},
    {"Survey Model.dwg", "Topographic survey model"},
    {"Handover Notes.docx", "Handover notes"},
    {"Room Data.xlsx", "Room data sheet"},
};

// Builds the folder tree in one pass from one random sequence. Every value drawn depends on how
// many draws came before it. Adding, removing or reordering a pick call, or changing a table's
// length, therefore changes all later names, GUIDs, sizes and dates.
class Generator {
public:
    // std::mt19937 yields the same sequence for a given seed on every platform, which is what
    // makes runs identical.
    Generator() : m_rng(20240611u) {}

    // Creates the root, then the planned folders depth first, then the root's own files, the
    // extras and the links, in that order. Folder IDs run from 1 in creation order and file IDs
    // from 101.
    XmlDocument build() {
        XmlDocument doc;
        XmlNode root = doc.createElement(QStringLiteral("folder"));
        doc.appendChild(root);
        // The root is folder 1 with ParentID 0. setFolder draws no owner for ID 1, so the session
        // ID takes the first 32 draws.
        setFolder(root, QString::fromLatin1(kProject), 0, 4095);
        // Stored as attributes of the root folder, where storeWebLink reads CurrentUserID.
        const QList<QPair<const char*, QString>> session = {
            {"CurrentUserID", QString::number(kCurrentUser)},
            {"CurrentGroupID", "1"},
            {"AllowedNative", "pdf;txt;jpg;png;tif;dxf;dwg;docx;xlsx"},
            {"CanSubscribe", "True"},
            {"VNQZ", "0"},
            {"Mode", "0"},
            {"IsUsingSSL", "0"},
            {"ProxyUser", ""},
            {"SessionID", hex(32)},
            {"DefaultDeletionMode", "No"},
            {"CanAddLink", "1"},
            {"CanRemoveLink", "1"},
        };
        for (const auto& [name, value] : session)
            root.setAttribute(QLatin1String(name), value);
        // Letter for files outside any discipline. Each top folder then sets its own, and its
        // subfolders keep it because addFolder never resets the letter.
        m_folderLetter = QStringLiteral("G");
        for (const FolderPlan& top : plan()) {
            for (const auto& [name, letter] : kDisciplines)
                if (QLatin1String(name) == QLatin1String(top.name))
                    m_folderLetter = QLatin1String(letter);
            addFolder(doc, root, top);
        }
        // Reset so the root's files and extras are numbered in the G series, RL-G-0001 onward,
        // after all other folders.
        m_folderLetter = QStringLiteral("G");
        addFiles(doc, root, Kind::Documents, 3, 4095);
        addExtras(doc, root);
        // Links are spread three apart over the collected folders. This plan yields 14 targets in
        // post-order, so the five links land at positions 0, 3, 6, 9 and 12: Specifications, 02
        // Structural, Surveys, Outgoing and Pending Review. With no targets they would go to the
        // root.
        for (qsizetype i = 0; i < kLinks.size(); ++i)
            addLink(doc,
                    m_linkTargets.isEmpty() ? root : m_linkTargets[(i * 3) % m_linkTargets.size()],
                    kLinks[i]);
        return doc;
    }

private:
    // n must be above zero. The result lies in 0 to n−1, so pick(3) gives 0, 1 or 2.
    uint32_t pick(uint32_t n) { return m_rng() % n; }
    // The list must not be empty; one draw picks an element by index.
    template <typename T> const T& pick(const QList<T>& list) {
        return list[qsizetype(pick(uint32_t(list.size())))];
    }

    // One draw per digit, upper-case, so a 32-digit GUID uses 32 draws.
    QString hex(int digits) {
        static const char kDigits[] = "0123456789ABCDEF";
        QString s;
        for (int i = 0; i < digits; ++i)
            s += QLatin1Char(kDigits[pick(16)]);
        return s;
    }

    // IDs are given in call order, so a folder's ID is below those of its subfolders. Folder 1 is
    // owned by user 1, and every other folder by user 1, 2 or 3 at random.
    void setFolder(XmlNode& e, const QString& name, int parent, int access) {
        const int id = ++m_folderId;
        e.setAttribute(QStringLiteral("ID"), QString::number(id));
        e.setAttribute(QStringLiteral("Name"), name);
        e.setAttribute(QStringLiteral("ParentID"), QString::number(parent));
        e.setAttribute(QStringLiteral("AccessType"), QString::number(access));
        e.setAttribute(QStringLiteral("OwnerID"), QString::number(id == 1 ? 1 : 1 + int(pick(3))));
    }

    // The folder gets its ID and is attached before its subfolders are built. Their files are
    // created before the folder's own, so a parent's files get higher file IDs and numbers than
    // its subfolders' files.
    void addFolder(XmlDocument& doc, XmlNode& parent, const FolderPlan& p) {
        XmlNode e = doc.createElement(QStringLiteral("folder"));
        setFolder(e, QLatin1String(p.name), parent.attribute(QStringLiteral("ID")).toInt(),
                  p.access);
        parent.appendChild(e);
        for (const FolderPlan& child : p.children)
            addFolder(doc, e, child);
        addFiles(doc, e, p.kind, p.files, p.access);
        // Added after the subfolders, so the target list is in post-order. Only fully open
        // document or letter folders qualify.
        if (p.access == 4095 && (p.kind == Kind::Documents || p.kind == Kind::Letters))
            m_linkTargets << e;
    }

    // The day is the base day plus 0 to 171 days, and the time lies between 08:00:00 and 17:59:59.
    // Each call makes four draws.
    QDateTime uploadTime() {
        const QDate day = QDate(2024, 1, 8).addDays(pick(172));
        return QDateTime(day, QTime(8 + int(pick(10)), int(pick(60)), int(pick(60))));
    }

    struct FileText {
        QString name, type, title, number;
        qint64 size;
    };

    // Redraws until the lower-cased name is new in the folder, and each rejected draft still uses
    // draws. The Schedules folder asks for 7 names of exactly 7 possible, so it ends only once all
    // have come up.
    FileText fileText(Kind kind, QSet<QString>& names) {
        for (;;) {
            FileText f = draftFile(kind);
            if (!names.contains(f.name.toLower())) {
                names.insert(f.name.toLower());
                return f;
            }
        }
    }

    // One counter per letter over the whole run, padded to four digits, so the third file in the S
    // series is RL-S-0003. It is called once per generated file and extra, never for links.
    QString nextNumber() {
        return QStringLiteral("RL-%1-%2")
            .arg(m_folderLetter)
            .arg(++m_numbers[m_folderLetter], 4, 10, QLatin1Char('0'));
    }

    // Drafts the name, type, title and size for a kind. No number is taken here, so a rejected
    // draft does not use one up.
    FileText draftFile(Kind kind) {
        FileText f;
        switch (kind) {
        case Kind::Drawings: {
            const QString sheet = pick(kSheets);
            // The sheet code is the folder letter with 100 to 399, as in A-117, so one sheet may
            // appear under several codes.
            const QString code = QStringLiteral("%1-%2").arg(m_folderLetter).arg(100 + pick(300));
            // Two drafts in three choose dwg, which viewable turns into dxf.
            f.type = viewable(pick(3) == 0 ? QStringLiteral("pdf") : QStringLiteral("dwg"));
            f.name = code + QLatin1Char(' ') + sheet + QLatin1Char('.') + f.type;
            f.title = sheet;
            f.size = f.type == QLatin1String("dwg") ? 180'000 + pick(3'800'000)
                                                    : 90'000 + pick(2'400'000);
            break;
        }
        case Kind::Documents: {
            const QString doc = pick(kDocuments);
            static const QStringList types = {"pdf", "pdf", "docx", "xlsx", "txt"};
            // viewable turns docx and xlsx into pdf, so four drafts in five are pdf and one is
            // txt.
            f.type = viewable(pick(types));
            f.name = doc + QLatin1Char('.') + f.type;
            f.title = doc;
            f.size = f.type == QLatin1String("txt") ? 900 + pick(40'000) : 24'000 + pick(6'000'000);
            break;
        }
        case Kind::Calculations: {
            const QString calc = pick(kCalculations);
            // Both choices end as pdf after viewable, but the draw is still made, keeping the
            // sequence.
            f.type = viewable(pick(2) ? QStringLiteral("xlsx") : QStringLiteral("pdf"));
            f.name = calc + QStringLiteral(" Calculation.") + f.type;
            f.title = calc;
            f.size = 30'000 + pick(900'000);
            break;
        }
        case Kind::Photos: {
            static const QStringList types = {"jpg", "jpg", "jpg", "png", "tif"};
            f.type = pick(types);
            // Names run from IMG_2000 to IMG_9999. The title is a scene drawn separately, so
            // photos can share a title.
            f.name = QStringLiteral("IMG_%1.%2").arg(2000 + pick(8000)).arg(f.type);
            f.title = pick(kPhotoScenes);
            f.size = 800'000 + pick(5'500'000);
            break;
        }
        case Kind::Letters: {
            const QString subject = pick(kSubjects);
            // One letter in three is an RFI numbered 001 to 090; the rest start with "Letter - ".
            const bool rfi = pick(3) == 0;
            f.type = viewable(pick(4) == 0 ? QStringLiteral("docx") : QStringLiteral("pdf"));
            f.name = (rfi ? QStringLiteral("RFI-%1 ").arg(pick(90) + 1, 3, 10, QLatin1Char('0'))
                          : QStringLiteral("Letter - ")) +
                     subject + QLatin1Char('.') + f.type;
            f.title = subject;
            f.size = 20'000 + pick(700'000);
            break;
        }
        case Kind::Minutes: {
            // Meetings 1 to 40, padded to two digits in the name ("Site Meeting 07 Minutes.pdf")
            // but not in the title.
            const int meeting = 1 + int(pick(40));
            f.type = QStringLiteral("pdf");
            f.name =
                QStringLiteral("Site Meeting %1 Minutes.pdf").arg(meeting, 2, 10, QLatin1Char('0'));
            f.title = QStringLiteral("Minutes of site meeting %1").arg(meeting);
            f.size = 28'000 + pick(160'000);
            break;
        }
        case Kind::Schedules: {
            static const QStringList schedules = {"Equipment", "Fan",    "Pump",  "Valve",
                                                  "Radiator",  "Grille", "Damper"};
            const QString what = pick(schedules);
            f.type = QStringLiteral("pdf");
            f.name = what + QStringLiteral(" Schedule.pdf");
            f.title = what + QStringLiteral(" schedule");
            f.size = 15'000 + pick(400'000);
            break;
        }
        }
        return f;
    }

    void addFiles(XmlDocument& doc, XmlNode& folder, Kind kind, int count, int access) {
        QSet<QString> names;
        // Seeded with every name already in the folder, subfolders included, so no file takes a
        // subfolder's or an earlier file's name.
        for (const XmlNode& e : folder.childElements())
            names.insert(e.attribute(QStringLiteral("Name")).toLower());
        for (int i = 0; i < count; ++i) {
            const FileText t = fileText(kind, names);
            // Index 1 to 7, never the administrator.
            const User& uploader = kUsers[1 + pick(std::size(kUsers) - 1)];
            const QDateTime uploaded = uploadTime();
            // Photos stay at 1. Other files add 0 or 1 from pick(4)/2, plus 1 more one time in
            // three, giving versions 1 to 3.
            const int version = kind == Kind::Photos ? 1 : 1 + int(pick(4)) / 2 + int(pick(3) == 0);
            const bool drawing = kind == Kind::Drawings;
            // Drawings revise as P1, P2 and then C3; other files as A, B or C for versions 1 to 3.
            const QString revision = drawing ? QStringLiteral("%1%2")
                                                   .arg(QLatin1String(version > 2 ? "C" : "P"))
                                                   .arg(version)
                                             : QString(QLatin1Char(char('A' + version - 1)));
            // Only in folders with every right and never for photos, at about one file in
            // fourteen.
            const bool checkedOut = access == 4095 && kind != Kind::Photos && pick(14) == 0;
            // Drawn for every file, locked or not, so later draws do not depend on checkedOut. One
            // time in five it is index 1, the current user.
            const User& holder = kUsers[pick(5) == 0 ? kCurrentUser - 1 : 1 + pick(7)];

            XmlNode f = doc.createElement(QStringLiteral("file"));
            // A braced list is evaluated left to right, so the GUID, description and link-flag
            // draws happen in this order; reordering entries changes the output. writeBodies later
            // overwrites Size with the size of the body it writes.
            const QList<QPair<const char*, QString>> attributes = {
                {"ID", QString::number(++m_fileId)},
                {"ParentID", folder.attribute(QStringLiteral("ID"))},
                {"Name", t.name},
                {"Type", t.type},
                {"GUID", hex(32)},
                {"TNGUID", QString()},
                {"Size", QString::number(t.size)},
                {"Number", nextNumber()},
                {"Title", t.title},
                {"Description", pick(kDescriptions)},
                {"UploadDate", uploaded.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                {"UserID", QString::number(uploader.id)},
                {"OwnerID", QString::number(uploader.id)},
                {"AccessType", QString::number(access)},
                {"ParentAccessType", QString::number(access)},
                {"IsUploaded", QStringLiteral("True")},
                {"XRefID", QString()},
                {"VersionNumber", QString::number(version)},
                {"RevisionNumber", revision},
                {"RevisionDate", uploaded.date().toString(Qt::ISODate)},
                {"FileStatus",
                 checkedOut ? QStringLiteral("CHECKEDOUT") : QStringLiteral("ACTIVE")},
                {"CheckedOutTo", checkedOut ? QLatin1String(holder.name) : QString()},
                {"CheckedOutToUserID", checkedOut ? QString::number(holder.id) : QString()},
                {"WF", checkedOut ? QStringLiteral("/home/%1/work/%2")
                                        .arg(QLatin1String(holder.login), QLatin1String(kProject))
                                  : QString()},
                {"IsFileLinked", pick(20) == 0 ? QStringLiteral("1") : QStringLiteral("0")},
            };
            for (const auto& [name, value] : attributes)
                f.setAttribute(QLatin1String(name), value);
            folder.appendChild(f);
        }
    }

    // Adds the kExtras files to the root, keeping their real types. They get fixed revision data
    // and the current user as uploader and owner.
    void addExtras(XmlDocument& doc, XmlNode& folder) {
        QString titleBlockId;
        for (const Extra& extra : kExtras) {
            const QString name = QLatin1String(extra.name);
            // The type is the text after the last dot, so Survey Model.dwg keeps "dwg".
            const QString type = name.section(QLatin1Char('.'), -1);
            XmlNode f = doc.createElement(QStringLiteral("file"));
            const QString id = QString::number(++m_fileId);
            if (name == QLatin1String(kTitleBlock))
                titleBlockId = id;
            const QList<QPair<const char*, QString>> attributes = {
                {"ID", id},
                {"ParentID", folder.attribute(QStringLiteral("ID"))},
                {"Name", name},
                {"Type", type},
                {"GUID", hex(32)},
                {"TNGUID", QString()},
                {"Size", QStringLiteral("0")},
                {"Number", nextNumber()},
                {"Title", QLatin1String(extra.title)},
                {"Description", QStringLiteral("Sample file of the demo.")},
                {"UploadDate", uploadTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                {"UserID", QString::number(kCurrentUser)},
                {"OwnerID", QString::number(kCurrentUser)},
                {"AccessType", QStringLiteral("4095")},
                {"ParentAccessType", folder.attribute(QStringLiteral("AccessType"))},
                {"IsUploaded", QStringLiteral("True")},
                {"XRefID", name == QLatin1String("Site Plan.dxf") ? titleBlockId : QString()},
                {"VersionNumber", QStringLiteral("1")},
                {"RevisionNumber", QStringLiteral("A")},
                {"RevisionDate", QStringLiteral("2024-06-03")},
                {"FileStatus", QStringLiteral("ACTIVE")},
                {"CheckedOutTo", QString()},
                {"CheckedOutToUserID", QString()},
                {"WF", QString()},
                {"IsFileLinked", QStringLiteral("0")},
            };
            for (const auto& [attribute, value] : attributes)
                f.setAttribute(QLatin1String(attribute), value);
            folder.appendChild(f);
        }
    }

    // Links get no GUID and are marked URL, so writeBodies writes no body for them. Each link uses
    // four draws for its upload time.
    void addLink(XmlDocument& doc, XmlNode folder, const QPair<const char*, const char*>& link) {
        XmlNode f = doc.createElement(QStringLiteral("file"));
        const QString date = uploadTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const QList<QPair<const char*, QString>> attributes = {
            {"ID", QString::number(++m_fileId)},
            {"ParentID", folder.attribute(QStringLiteral("ID"))},
            {"Name", QLatin1String(link.first)},
            {"Type", QStringLiteral("URL")},
            {"GUID", QString()},
            {"TNGUID", QString()},
            {"Size", QStringLiteral("0")},
            {"Number", QString()},
            {"Title", QLatin1String(link.second)},
            {"Description", QStringLiteral("Web link")},
            {"UploadDate", date},
            {"UserID", QString::number(kCurrentUser)},
            {"OwnerID", QString::number(kCurrentUser)},
            {"AccessType", QStringLiteral("4095")},
            {"ParentAccessType", folder.attribute(QStringLiteral("AccessType"))},
            {"IsUploaded", QStringLiteral("False")},
            {"XRefID", QString()},
            {"VersionNumber", QStringLiteral("1")},
            {"RevisionNumber", QString()},
            {"RevisionDate", QString()},
            {"FileStatus", QStringLiteral("ACTIVE")},
            {"CheckedOutTo", QString()},
            {"CheckedOutToUserID", QString()},
            {"WF", QString()},
            {"IsFileLinked", QStringLiteral("0")},
        };
        for (const auto& [name, value] : attributes)
            f.setAttribute(QLatin1String(name), value);
        folder.appendChild(f);
    }

    // Drives every draw of build; it is advanced only through pick and hex.
    std::mt19937 m_rng;
    // Last folder ID given; starting at 0 makes the root 1.
    int m_folderId = 0;
    // File IDs start at 101, above the 34 folder IDs this plan creates.
    int m_fileId = 100;
    // Discipline letter used for the drawing codes and numbers of the folder being filled.
    QString m_folderLetter;
    // Last number used per letter; a letter's first use gives 1.
    QHash<QString, int> m_numbers;
    // Folders that receive links, in post-order.
    QList<XmlNode> m_linkTargets;
};

// Emits one User per kUsers row, then one Group per kGroups row, drawing nothing.
QString userListXml() {
    XmlDocument doc;
    XmlNode root = doc.createElement(QStringLiteral("UserList"));
    doc.appendChild(root);
    for (const User& u : kUsers) {
        XmlNode e = doc.createElement(QStringLiteral("User"));
        e.setAttribute(QStringLiteral("UserID"), QString::number(u.id));
        e.setAttribute(QStringLiteral("UserName"), QLatin1String(u.name));
        // The viewer's markups name their author by this id.
        e.setAttribute(QStringLiteral("ContactID"),
                       QStringLiteral("C-%1").arg(u.id, 4, 10, QLatin1Char('0')));
        e.setAttribute(QStringLiteral("UsersGroup"), QString::number(u.group));
        root.appendChild(e);
    }
    for (const Group& g : kGroups) {
        XmlNode e = doc.createElement(QStringLiteral("Group"));
        e.setAttribute(QStringLiteral("GroupID"), QString::number(g.id));
        e.setAttribute(QStringLiteral("GroupName"), QLatin1String(g.name));
        root.appendChild(e);
    }
    return doc.xml();
}

// The version-control side of the sample: earlier versions of about a dozen files, a few
// deleted files in some folders, and permission entries for every item. Drawn from a sequence
// of its own, after the folder tree, so the tree is the same as without it.
class VersionSample {
public:
    XmlDocument history, deleted, permissions;

    // The three parts are built in this order. addHistory changes version fields of the shared
    // tree before addDeleted copies from it.
    explicit VersionSample(XmlDocument& folders) : m_rng(20241215u), m_folders(folders) {
        history.appendChild(history.createElement(QStringLiteral("history")));
        deleted.appendChild(deleted.createElement(QStringLiteral("deleted")));
        permissions.appendChild(permissions.createElement(QStringLiteral("permissions")));
        addHistory();
        addDeleted();
        addPermissions();
    }

private:
    uint32_t pick(uint32_t n) { return m_rng() % n; }
    QString hex(int digits) {
        static const char kDigits[] = "0123456789ABCDEF";
        QString s;
        for (int i = 0; i < digits; ++i)
            s += QLatin1Char(kDigits[pick(16)]);
        return s;
    }

    // tif, the dwg, docx and xlsx extras, and URL links are all left out.
    static bool viewableType(const QString& type) {
        static const QStringList types = {"pdf", "dxf", "txt", "png", "jpg"};
        return types.contains(type);
    }

    // Chooses up to twelve files and gives each two to four earlier versions, raising the file's
    // own VersionNumber and RevisionNumber to match.
    void addHistory() {
        static const QStringList comments = {"First issue.", "Comments of the design review.",
                                             "Grid lines moved.", "Client's changes.",
                                             "Coordinated with the services."};
        const XmlNode root = m_folders.documentElement();
        QList<XmlNode> eligible;
        XmlNode fromRoot;
        // Candidates are active files of a viewable type in store order, so checked-out files are
        // never chosen.
        for (const XmlNode& f : m_folders.getElementsByTagName(QStringLiteral("file"))) {
            if (!viewableType(f.attribute(QStringLiteral("Type"))) ||
                f.attribute(QStringLiteral("FileStatus")) != QLatin1String("ACTIVE"))
                continue;
            eligible << f;
            // The first candidate lying directly under the root is always chosen first.
            if (fromRoot.isNull() && f.parentNode() == root)
                fromRoot = f;
        }
        QList<XmlNode> chosen;
        if (!fromRoot.isNull())
            chosen << fromRoot;
        // Spreads the other picks evenly. With 220 candidates the stride is 20, giving indices 10,
        // 30 and on to 210, twelve files in all with the root's. A file already chosen is skipped,
        // not replaced. Below 22 candidates the stride is 1 and they are taken in order.
        const qsizetype stride = std::max<qsizetype>(1, eligible.size() / 11);
        for (qsizetype i = stride / 2; i < eligible.size() && chosen.size() < 12; i += stride)
            if (!chosen.contains(eligible[i]))
                chosen << eligible[i];
        for (qsizetype k = 0; k < chosen.size(); ++k) {
            XmlNode file = chosen[k];
            // Earlier-version counts cycle 2, 3, 4 by position, so the current version is 3, 4 or
            // 5 and its revision letter C, D or E. This replaces any drawing revision such as P2.
            const int earlier = 2 + int(k % 3);
            const int current = earlier + 1;
            file.setAttribute(QStringLiteral("VersionNumber"), QString::number(current));
            file.setAttribute(QStringLiteral("RevisionNumber"), QString(QChar(u'A' + current - 1)));
            XmlNode kept = history.documentElement().appendChild(
                history.createElement(QStringLiteral("file")));
            kept.setAttribute(QStringLiteral("ID"), file.attribute(QStringLiteral("ID")));
            // Parsed with the same pattern the generator writes UploadDate with.
            const QDateTime uploaded =
                QDateTime::fromString(file.attribute(QStringLiteral("UploadDate")),
                                      QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            for (int v = 1; v <= earlier; ++v) {
                // Each earlier version lies nine days per step before the current upload. With
                // current 4, version 1 is 27 days earlier and version 3 is nine days earlier.
                const QDateTime when = uploaded.addDays(qint64(-9) * (current - v));
                XmlNode version =
                    kept.appendChild(history.createElement(QStringLiteral("Version")));
                // Per version, the GUID, the user and the comment are drawn in that order.
                // writeBodies later sets FileSize from the body written.
                const QList<QPair<const char*, QString>> attributes = {
                    {"VersionNumber", QString::number(v)},
                    {"GUID", hex(32)},
                    {"UserID", QString::number(kUsers[1 + pick(std::size(kUsers) - 1)].id)},
                    {"UploadDate", when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                    {"Number", file.attribute(QStringLiteral("Number"))},
                    {"RevisionNumber", QString(QChar(u'A' + v - 1))},
                    {"RevisionDate", when.date().toString(Qt::ISODate)},
                    {"Comment", comments[qsizetype(pick(uint32_t(comments.size())))]},
                    {"TNGUID", QString()},
                    {"FileSize", QStringLiteral("0")},
                    {"IsLinked", QStringLiteral("0")},
                };
                for (const auto& [name, value] : attributes)
                    version.setAttribute(QLatin1String(name), value);
            }
        }
    }

    // Lists deleted files for the root and three named folders, with at most three copies of
    // viewable files per folder. Copies get IDs above every stored file ID and new GUIDs, so each
    // gets its own body.
    void addDeleted() {
        static const QStringList folders = {"01 Architecture", "07 Correspondence",
                                            "08 Meeting Minutes"};
        QList<XmlNode> chosen = {m_folders.documentElement()};
        for (const XmlNode& f : m_folders.getElementsByTagName(QStringLiteral("folder")))
            if (folders.contains(f.attribute(QStringLiteral("Name"))))
                chosen << f;
        int nextId = 0;
        for (const XmlNode& f : m_folders.getElementsByTagName(QStringLiteral("file")))
            nextId = std::max(nextId, f.attribute(QStringLiteral("ID")).toInt());
        for (const XmlNode& folder : chosen) {
            XmlNode list = deleted.documentElement().appendChild(
                deleted.createElement(QStringLiteral("folder")));
            list.setAttribute(QStringLiteral("ID"), folder.attribute(QStringLiteral("ID")));
            int taken = 0;
            for (const XmlNode& file : folder.childElements()) {
                // Folders and files of other types are passed over. After three copies the rest of
                // the folder is skipped.
                if (file.nodeName() != QLatin1String("file") ||
                    !viewableType(file.attribute(QStringLiteral("Type"))) || taken == 3)
                    continue;
                // The first keeps its file's name: recovering it asks whether to overwrite.
                XmlNode copy = deleted.importNode(file, false);
                const QString name = file.attribute(QStringLiteral("Name"));
                copy.setAttribute(QStringLiteral("ID"), QString::number(++nextId));
                // Later copies get the prefix "Draft 1 - " or "Draft 2 - ", so only the first
                // shares a live file's name.
                copy.setAttribute(QStringLiteral("Name"),
                                  taken == 0 ? name
                                             : QStringLiteral("Draft %1 - ").arg(taken) + name);
                copy.setAttribute(QStringLiteral("GUID"), hex(32));
                copy.setAttribute(QStringLiteral("VersionNumber"), QStringLiteral("1"));
                // A copy of a checked-out file comes back active, with its lock fields emptied.
                copy.setAttribute(QStringLiteral("FileStatus"), QStringLiteral("ACTIVE"));
                for (const char* empty : {"CheckedOutTo", "CheckedOutToUserID", "WF"})
                    copy.setAttribute(QLatin1String(empty), QString());
                list.appendChild(copy);
                ++taken;
            }
        }
    }

    // The all-users group may read and list; the current user's group has the item's mask (so
    // the stored "AccessType" is what the entries give the current user), the other groups
    // read, list, download and open within it; the owner has every right.
    void addPermissions() {
        // Draws nothing. It adds one entry per folder, then one per file, each naming the
        // all-users group, the three groups and, unless it is the current user, the owner. Mask
        // 4095 gives 3, 4095, 15 and 15; the read-only mask 11 gives 3, 11, 11 and 11.
        XmlNode root = permissions.documentElement();
        for (const char* tag : {"folder", "file"}) {
            for (const XmlNode& item : m_folders.getElementsByTagName(QLatin1String(tag))) {
                const int mask = item.attribute(QStringLiteral("AccessType")).toInt();
                XmlNode entry = root.appendChild(permissions.createElement(QLatin1String(tag)));
                entry.setAttribute(QStringLiteral("ID"), item.attribute(QStringLiteral("ID")));
                auto add = [&](const char* kind, const char* idName, const QString& id, int m) {
                    XmlNode e = entry.appendChild(permissions.createElement(QLatin1String(kind)));
                    e.setAttribute(QLatin1String(idName), id);
                    e.setAttribute(QStringLiteral("AccessType"), QString::number(m));
                };
                add("Group", "GroupID", QStringLiteral("all"), mask & 3);
                // Group 1, found through the id-equals-position rule of kUsers.
                const int currentGroup = kUsers[kCurrentUser - 1].group;
                for (const Group& g : kGroups)
                    add("Group", "GroupID", QString::number(g.id),
                        g.id == currentGroup ? mask : mask & 15);
                const QString owner = item.attribute(QStringLiteral("OwnerID"));
                // Items the current user owns get no user entry; its rights come from its group's
                // entry.
                if (!owner.isEmpty() && owner != QString::number(kCurrentUser))
                    add("User", "UserID", owner, 4095);
            }
        }
    }

    std::mt19937 m_rng;
    XmlDocument& m_folders;
};

// The file is replaced only if the write and the commit both succeed. The error text is set only
// when a pointer is given.
bool write(const QDir& dir, const char* name, const QByteArray& bytes, QString* error) {
    QSaveFile file(dir.filePath(QLatin1String(name)));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
        if (file.commit())
            return true;
    }
    if (error)
        *error = QStringLiteral("cannot write ") + file.fileName();
    return false;
}

// One body per stored file (the deleted ones too) and per earlier version, under its object
// name; each "Size" becomes its body's size. The folder is emptied first: bodies left from an
// earlier store belong to no file.
bool writeBodies(const QDir& dir, XmlDocument& folders, VersionSample& sample, QString* error) {
    // A removal failure and a creation failure give the same error.
    QDir bodies(dir.filePath(QLatin1String(kBodiesFolder)));
    if ((bodies.exists() && !bodies.removeRecursively()) || !QDir().mkpath(bodies.path())) {
        if (error)
            *error = QStringLiteral("cannot create ") + bodies.path();
        return false;
    }
    QHash<QString, XmlNode> byId;
    for (const XmlNode& file : folders.getElementsByTagName(QStringLiteral("file")))
        byId.insert(file.attribute(QStringLiteral("ID")), file);
    for (const XmlNode& kept : sample.history.documentElement().childElements()) {
        const XmlNode file = byId.value(kept.attribute(QStringLiteral("ID")));
        for (XmlNode version : kept.childElements()) {
            BodySpec document;
            const int v = version.attribute(QStringLiteral("VersionNumber")).toInt();
            // A version body's id is ten times the file ID plus the version, so file 215 version 2
            // gives 2152.
            document.id = file.attribute(QStringLiteral("ID")).toLongLong() * 10 + v;
            document.type = file.attribute(QStringLiteral("Type"));
            document.number = file.attribute(QStringLiteral("Number"));
            document.title =
                file.attribute(QStringLiteral("Title")) + QStringLiteral(" (version %1)").arg(v);
            // Each earlier version's body is stored under that version's own GUID, and its
            // FileSize comes from the written file.
            const QString path = bodies.filePath(version.attribute(QStringLiteral("GUID")));
            if (!writeBody(path, document)) {
                if (error)
                    *error = QStringLiteral("cannot write ") + path;
                return false;
            }
            version.setAttribute(QStringLiteral("FileSize"),
                                 QString::number(QFileInfo(path).size()));
        }
    }
    QList<XmlNode> files = folders.getElementsByTagName(QStringLiteral("file"));
    files += sample.deleted.getElementsByTagName(QStringLiteral("file"));
    for (XmlNode file : files) {
        const QString guid = file.attribute(QStringLiteral("GUID"));
        // Links, and any record without a GUID, get no body.
        if (file.attribute(QStringLiteral("Type")) == QLatin1String("URL") || guid.isEmpty())
            continue;
        const QString name = file.attribute(QStringLiteral("Name"));
        BodySpec document;
        document.id = file.attribute(QStringLiteral("ID")).toLongLong();
        document.type = file.attribute(QStringLiteral("Type"));
        document.number = file.attribute(QStringLiteral("Number"));
        document.title = file.attribute(QStringLiteral("Title"));
        // Flags are chosen by exact Name, so any record with that name is written the same way.
        document.layered = name == QLatin1String(kLayeredPlan);
        document.titleBlock = name == QLatin1String(kTitleBlock);
        // The site plan's body names the title block's file, matching the XRefID that addExtras
        // set.
        if (name == QLatin1String("Site Plan.dxf"))
            document.xref = QLatin1String(kTitleBlock);
        const QString path = bodies.filePath(guid);
        if (!writeBody(path, document)) {
            if (error)
                *error = QStringLiteral("cannot write ") + path;
            return false;
        }
        // Size becomes the real size of the body, so the folder XML must be written only after
        // this has run.
        file.setAttribute(QStringLiteral("Size"), QString::number(QFileInfo(path).size()));
    }
    return true;
}

} // namespace

// Creates dir if needed and fills it with a complete sample store. It returns false with the error
// set at the first step that fails.
bool generate(const QString& dir, QString* error) {
    if (!QDir().mkpath(dir)) {
        if (error)
            *error = QStringLiteral("cannot create ") + dir;
        return false;
    }
    const QDir d(dir);
    // Default page settings give the marker's VCState, IsAdmin and ServerPath.
    const PageSettings settings;
    const QJsonObject marker{{"store", "DocStore demo site"},
                             {"format", kStoreFormat},
                             {"VCState", settings.VCState},
                             {"IsAdmin", settings.IsAdmin},
                             {"ServerPath", settings.ServerPath}};
    // VersionSample changes the tree, so both must run before bodies are written; the bodies use
    // the final GUIDs and versions.
    XmlDocument folders = Generator().build();
    VersionSample sample(folders);
    // The sample keeps no markups: those saved on an earlier store would attach to the new
    // files that reuse their ids.
    if (QFile::exists(d.filePath(QLatin1String(kRedlinesFile))) &&
        !QFile::remove(d.filePath(QLatin1String(kRedlinesFile)))) {
        if (error)
            *error = QStringLiteral("cannot remove ") + d.filePath(QLatin1String(kRedlinesFile));
        return false;
    }
    // The bodies and thumbnails draw texts (numbers and titles) with a GUI application.
    if (!withGuiApplication(
            [&] {
                // && stops at the first failure, so thumbnails are drawn only once every body
                // exists, and the error holds the failing path.
                return writeBodies(d, folders, sample, error) &&
                       writeThumbnails(d.filePath(QLatin1String(kBodiesFolder)), folders, error);
            },
            error))
        return false;
    // The marker goes last: a store whose writing stopped half-way is not taken for one.
    return write(d, kFoldersFile, folders.xml().toUtf8(), error) &&
           write(d, kHistoryFile, sample.history.xml().toUtf8(), error) &&
           write(d, kDeletedFile, sample.deleted.xml().toUtf8(), error) &&
           write(d, kPermissionsFile, sample.permissions.xml().toUtf8(), error) &&
           write(d, kLanguageFile, englishLanguageXml().toUtf8(), error) &&
           write(d, kUsersFile, userListXml().toUtf8(), error) &&
           write(d, kMarkerFile, QJsonDocument(marker).toJson(), error);
}

} // namespace demosite
