/*
 * Hosts the production dialog factory's forms in a page host with no real control behind them. A
 * plain label stands in for the control. It holds the factory, the language object and every form
 * it opened by name, plus two callback objects that answer the forms as the control would. A
 * script's "open" call builds a form through the factory, gives it the language and wires its
 * events to printed event lines. For the upload wizard and the version-control windows, it also
 * points their Parent at those callback objects. "set" and "call" lines then reach an open form's
 * Qt properties and invokable members through a "FORM.MEMBER" path, and terminate unloads every
 * form. The language and folder XML are process-wide settings: the language is read when a host is
 * made, and the folder XML each time the wizard asks.
 */
#include "dialogshostable.h"
#include "hostables.h"
#include "latebinding.h"
#include "pagehost.h"

#include "docmgmt/control/ctlservices.h"
#include "docmgmt/dialogs/dialogfactory.h"
#include "docmgmt/dialogs/dialogform.h"
#include "docmgmt/dialogs/frmupload.h"
#include "docmgmt/dialogs/rightsforms.h"
#include "docmgmt/model/permrequest.h"
#include "kit/cls_language.h"
#include "platform/xml/xmldom.h"
#include "tools/demo-site/demosite.h"

#include <QJsonArray>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QTimer>

namespace {

// A function-local static keeps the setting for the whole process. It is read only in the
// DialogsHost constructor, so a change reaches only hosts made afterwards. While it is empty, the
// demo site's English texts are used.
QString& languageXml() {
    static QString xml;
    return xml;
}

// Unlike the language, this is read on every wizard callback (currentXml, uploadedFiles), so a
// later setDialogsFolderXml is seen at once by forms already open.
QString& folderXml() {
    static QString xml;
    return xml;
}

// The control as the upload wizard calls it back: the site's folder XML, the names of the files
// of the wizard's target folder in it, VCState as the script sets it ("host.VCState").
class UploadStandIn : public IUploadHost {
public:
    // Changed only by the script's "host.VCState" line; false until then.
    bool vc = false;
    // Installed by open when a wizard is made. It answers that wizard's ParentFolderID, or an
    // empty string once the wizard object is gone.
    std::function<QString()> folderId;
    bool vcStateOn() const override { return vc; }
    QString currentXml() const override { return folderXml(); }
    // Parses the folder XML afresh on each call and keeps the Name of each file element whose
    // ParentID equals the wizard's folder. For example, two file elements with ParentID "12" and a
    // wizard folder of "12" give both names. With no folderId installed, or XML that fails to
    // load, the list is empty.
    QStringList uploadedFiles() const override {
        QStringList names;
        XmlDocument doc;
        if (!folderId || !doc.loadXML(folderXml()))
            return names;
        const QString id = folderId();
        for (const XmlNode& file : doc.documentElement().elementsByTagName(QStringLiteral("file")))
            if (file.attribute(QStringLiteral("ParentID")) == id)
                names << file.attribute(QStringLiteral("Name"));
        return names;
    }
    // Thumbnails are not kept; every call answers 0 whatever its arguments.
    int32_t addThumbnail(const QString&, const QString&) override { return 0; }
};

// The control as the history and deleted-files windows call it back: each call prints as an
// event of the form "host"; permissionsFor answers from the element text the script set with
// {"set": "itemXML"} (every right while none is set).
class RecordingWindowHost : public IVCWindowHost {
public:
    // Installed by the hostable's attach, which turns each call into a printed event whose form is
    // "host".
    std::function<void(const QString& event, const QVariantList& args)> print;
    // Set by the script's "itemXML" line. While it is empty, permissionsFor returns a request with
    // no item permissions applied.
    QString itemXML;

    // Prints the call before answering and builds a fresh request on each call. The parent that
    // SetItemPermissions writes back is not used.
    std::shared_ptr<cls_PermRequest> permissionsFor(const QString& itemKey) const override {
        print(QStringLiteral("permissionsFor"), {itemKey});
        auto request = std::make_shared<cls_PermRequest>();
        if (!itemXML.isEmpty()) {
            QString parent;
            request->SetItemPermissions(itemXML, parent);
        }
        return request;
    }
    void setFilesToDisplay(const QString& sFileName, const QStringList& arrVersionID) override {
        print(QStringLiteral("setFilesToDisplay"), {sFileName, arrVersionID});
    }
    void getDataForHistoryFile() override { print(QStringLiteral("getDataForHistoryFile"), {}); }
    void deleteFiles(const QStringList& arrFiles) override {
        print(QStringLiteral("deleteFiles"), {arrFiles});
    }
};

// The host's stand-in control: holds the factory, the language and the forms it opened.
class DialogsHost : public QLabel {
public:
    // The language is fixed here from the process-wide setting, so setDialogsLanguageXml must run
    // before the host is created to affect it. The factory comes from the default control services
    // and may be null, which open reports as an error.
    explicit DialogsHost(QWidget* parent) : QLabel(parent) {
        setObjectName(QStringLiteral("DialogsHost"));
        setText(QStringLiteral("Dialogs of the document-management control"));
        setMargin(12);
        language = std::make_shared<cls_Language>();
        language->SetLanguageStrings(languageXml().isEmpty() ? demosite::englishLanguageXml()
                                                             : languageXml());
        factory = defaultControlServices().dialogs;
    }

    std::shared_ptr<IDialogFactory> factory;
    LanguagePtr language;
    // Open forms keyed by the name given to open; opening a name again replaces its entry.
    QMap<QString, std::shared_ptr<IForm>> forms;
    // Set by attach. Every event printer checks it before printing, so events raised before attach
    // are dropped.
    PageHost* host = nullptr;
    // Every upload wizard opened by this host gets this member as its Parent, so the wizards share
    // one VCState and one folder lookup.
    UploadStandIn uploadHost;
    RecordingWindowHost windowHost;
};

// Every hostable callback receives the widget that create made, which is what makes the unchecked
// cast hold.
DialogsHost* dialogsHost(QWidget* w) {
    return static_cast<DialogsHost*>(w);
}

// "FORM.MEMBER" split at its first dot; the form must be open.
QObject* memberTarget(DialogsHost* host, const QString& path, QString& member, QString& error) {
    // Splits at the first dot, so "frmX.a.b" names member "a.b" of frmX. A missing dot (-1) or a
    // leading one (0) both fail the dot <= 0 test.
    const qsizetype dot = path.indexOf(QLatin1Char('.'));
    if (dot <= 0) {
        error = QStringLiteral("members are named FORM.MEMBER: ") + path;
        return nullptr;
    }
    const QString form = path.left(dot);
    member = path.mid(dot + 1);
    // A name not in forms yields a null pointer from value(), and a form that is not a DialogForm
    // fails the cast; both are reported as not open.
    auto* object = dynamic_cast<DialogForm*>(host->forms.value(form).get());
    if (!object)
        error = QStringLiteral("form not open: ") + form;
    return object;
}

// Only DialogForm results are accepted. The error tells apart a name that formNames lists but the
// factory did not make from a name that is unknown altogether.
bool open(DialogsHost* host, const QString& name, QString& error) {
    if (!host->factory) {
        error = QStringLiteral("no dialog factory");
        return false;
    }
    std::shared_ptr<IForm> form = createFormByName(*host->factory, name);
    auto* object = dynamic_cast<DialogForm*>(form.get());
    if (!object) {
        error = formNames().contains(name) ? QStringLiteral("form not available: ") + name
                                           : QStringLiteral("no form named ") + name;
        return false;
    }
    object->setLanguage(host->language);
    if (auto* wizard = dynamic_cast<frmUpload*>(object)) {
        // As the control does before the wizard loads.
        wizard->Parent = &host->uploadHost;
        wizard->settings.ChunkSize = 10000;
        // The QPointer makes the folder lookup answer empty rather than touch a destroyed wizard.
        // Because uploadHost is shared, the folder used is that of the wizard opened last.
        QPointer<frmUpload> target(wizard);
        host->uploadHost.folderId = [target] {
            return target ? target->ParentFolderID : QString();
        };
    }
    // The event callback can outlive the host widget. The guard makes it silent once the host is
    // gone, and also while no page host is attached.
    QPointer<DialogsHost> guard(host);
    object->connectEvents([guard, name](const QString& event, const QVariantList& args) {
        if (!guard || !guard->host)
            return;
        QJsonArray values;
        for (const QVariant& arg : args)
            values.append(jsonOf(arg));
        guard->host->printEvent({{"event", event}, {"form", name}, {"args", values}});
    });
    if (auto* wizard = dynamic_cast<frmUpload*>(object)) {
        // The stand-in page answers the wizard's requests once the event has returned: the next
        // number counts ("D-0001", "D-0002", ...), every new file is taken at once.
        QPointer<frmUpload> target(wizard);
        auto printHost = [guard](const QString& event, const QJsonArray& args) {
            if (guard && guard->host)
                guard->host->printEvent({{"event", event}, {"form", "host"}, {"args", args}});
        };
        // The counter belongs to this opening of the wizard and starts at 0, so the first answer
        // is "D-0001". The %1 is zero-padded to four digits: 12 gives "D-0012", while 12345 is
        // longer than the field and stays "D-12345".
        auto numbers = std::make_shared<int>(0);
        // Keeps whatever callback was already in GetNextNumber (captured as print) so the event
        // still prints, then defers the answer on a zero-time timer so SetNextNumber runs after
        // GetNextNumber has returned. The timer's context is the wizard, so the answer is dropped
        // if the wizard is destroyed first.
        wizard->GetNextNumber = [print = wizard->GetNextNumber, target, printHost, numbers] {
            if (print)
                print();
            const QString number = QStringLiteral("D-%1").arg(++*numbers, 4, 10, QLatin1Char('0'));
            QTimer::singleShot(0, target, [target, printHost, number] {
                if (!target)
                    return;
                printHost(QStringLiteral("SetNextNumber"), QJsonArray{number});
                target->SetNextNumber(number);
            });
        };
        // Same pattern as GetNextNumber: after the event has returned, the wizard is told to go on
        // with its next new file, so every file is accepted.
        wizard->NewFile = [print = wizard->NewFile, target, printHost](const QString& xml) {
            if (print)
                print(xml);
            QTimer::singleShot(0, target, [target, printHost] {
                if (!target)
                    return;
                printHost(QStringLiteral("GetNextNewFile"), QJsonArray{});
                target->GetNextNewFile();
            });
        };
    }
    // A form may implement either window interface, or both; each one it implements gets the
    // shared windowHost as its Parent.
    if (auto* history = dynamic_cast<IVCHistoryForm*>(form.get()))
        history->Parent = &host->windowHost;
    if (auto* deleted = dynamic_cast<IVCDeletedFilesForm*>(form.get()))
        deleted->Parent = &host->windowHost;
    // QMap::insert replaces any form already stored under this name.
    host->forms.insert(name, form);
    return true;
}

} // namespace

void setDialogsLanguageXml(const QString& xml) {
    languageXml() = xml;
}

void setDialogsFolderXml(const QString& xml) {
    folderXml() = xml;
}

Hostable dialogsHostable() {
    Hostable h;
    h.name = QStringLiteral("dialogs");
    h.create = [](QWidget* parent) -> QWidget* { return new DialogsHost(parent); };
    // Stores the page host, which open's event printers need, and installs windowHost's printer
    // behind the same kind of guard.
    h.attach = [](QWidget* w, PageHost& host) {
        DialogsHost* dialogs = dialogsHost(w);
        dialogs->host = &host;
        QPointer<DialogsHost> guard(dialogs);
        dialogs->windowHost.print = [guard](const QString& event, const QVariantList& args) {
            if (!guard || !guard->host)
                return;
            QJsonArray values;
            for (const QVariant& arg : args)
                values.append(jsonOf(arg));
            guard->host->printEvent({{"event", event}, {"form", "host"}, {"args", values}});
        };
    };
    h.answer = [](QWidget*, const QVariant&, const QString&) {};
    h.toolbars = [](QWidget*) { return QList<Toolbar*>{}; };
    h.menus = [](QWidget*) -> MenuSet* { return nullptr; };
    h.folderTree = [](QWidget*) -> KeyedTree* { return nullptr; };
    // Unloads every open form, then forgets them all. The Parent pointers into uploadHost and
    // windowHost stay valid until this point because both are members of this widget.
    h.terminate = [](QWidget* w) {
        DialogsHost* host = dialogsHost(w);
        for (const std::shared_ptr<IForm>& form : host->forms)
            form->Unload();
        host->forms.clear();
    };
    // The two host settings are matched first, so "host.VCState" never reaches a form named host.
    // Any other name must be a declared Qt property of an open form.
    h.set = [](QWidget* w, const QString& name, const QVariant& value, QString& error) {
        if (name == QLatin1String("host.VCState")) {
            dialogsHost(w)->uploadHost.vc = value.toBool();
            return true;
        }
        if (name == QLatin1String("itemXML")) {
            dialogsHost(w)->windowHost.itemXML = value.toString();
            return true;
        }
        QString member;
        QObject* target = memberTarget(dialogsHost(w), name, member, error);
        if (!target)
            return false;
        // Without this check, setProperty on an undeclared name would add a dynamic property and
        // return false, which would give only the vaguer "cannot set" error.
        if (target->metaObject()->indexOfProperty(member.toLatin1().constData()) < 0) {
            error = QStringLiteral("no member ") + name;
            return false;
        }
        // setProperty also fails for a declared property when the value cannot be converted to the
        // property's type or the property cannot be written.
        if (!target->setProperty(member.toLatin1().constData(), value)) {
            error = QStringLiteral("cannot set ") + name;
            return false;
        }
        return true;
    };
    // "open" is the only host method and takes exactly one argument. Every other name is
    // FORM.MEMBER: it is tried first as an invokable method, and only when that fails and no
    // arguments were given is it read as a property.
    h.call = [](QWidget* w, const QString& name, const QVariantList& args, QVariant& result,
                QString& error) {
        DialogsHost* host = dialogsHost(w);
        if (name == QLatin1String("open")) {
            if (args.size() != 1) {
                error = QStringLiteral("open takes one form name");
                return false;
            }
            return open(host, args[0].toString(), error);
        }
        QString member;
        QObject* target = memberTarget(host, name, member, error);
        if (!target)
            return false;
        // If the property fallback is not possible either, the false return keeps whatever error
        // invokeByName left.
        if (invokeByName(target, member, args, result, error))
            return true;
        const QByteArray property = member.toLatin1();
        if (!args.isEmpty() || target->metaObject()->indexOfProperty(property.constData()) < 0)
            return false;
        result = target->property(property.constData());
        return true;
    };
    return h;
}
