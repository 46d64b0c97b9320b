#include "dialogshostable.h"
#include "hostables.h"
#include "latebinding.h"
#include "pagehost.h"

#include "docmgmt/control/ctlservices.h"
#include "docmgmt/dialogs/dialogfactory.h"
#include "docmgmt/dialogs/dialogform.h"
#include "kit/cls_language.h"
#include "tools/demo-site/demosite.h"

#include <QJsonArray>
#include <QLabel>
#include <QMap>
#include <QPointer>

namespace {

QString& languageXml() {
    static QString xml;
    return xml;
}

// The host's stand-in control: holds the factory, the language and the forms it opened.
class DialogsHost : public QLabel {
public:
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
    QMap<QString, std::shared_ptr<IForm>> forms;
    PageHost* host = nullptr;
};

DialogsHost* dialogsHost(QWidget* w) {
    return static_cast<DialogsHost*>(w);
}

// "FORM.MEMBER" split at its first dot; the form must be open.
QObject* memberTarget(DialogsHost* host, const QString& path, QString& member, QString& error) {
    const qsizetype dot = path.indexOf(QLatin1Char('.'));
    if (dot <= 0) {
        error = QStringLiteral("members are named FORM.MEMBER: ") + path;
        return nullptr;
    }
    const QString form = path.left(dot);
    member = path.mid(dot + 1);
    auto* object = dynamic_cast<DialogForm*>(host->forms.value(form).get());
    if (!object)
        error = QStringLiteral("form not open: ") + form;
    return object;
}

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
    QPointer<DialogsHost> guard(host);
    object->connectEvents([guard, name](const QString& event, const QVariantList& args) {
        if (!guard || !guard->host)
            return;
        QJsonArray values;
        for (const QVariant& arg : args)
            values.append(jsonOf(arg));
        guard->host->printEvent({{"event", event}, {"form", name}, {"args", values}});
    });
    host->forms.insert(name, std::move(form));
    return true;
}

} // namespace

void setDialogsLanguageXml(const QString& xml) {
    languageXml() = xml;
}

Hostable dialogsHostable() {
    Hostable h;
    h.name = QStringLiteral("dialogs");
    h.create = [](QWidget* parent) -> QWidget* { return new DialogsHost(parent); };
    h.attach = [](QWidget* w, PageHost& host) { dialogsHost(w)->host = &host; };
    h.answer = [](QWidget*, const QVariant&, const QString&) {};
    h.toolbars = [](QWidget*) { return QList<Toolbar*>{}; };
    h.menus = [](QWidget*) -> MenuSet* { return nullptr; };
    h.folderTree = [](QWidget*) -> KeyedTree* { return nullptr; };
    h.terminate = [](QWidget* w) {
        DialogsHost* host = dialogsHost(w);
        for (const std::shared_ptr<IForm>& form : host->forms)
            form->Unload();
        host->forms.clear();
    };
    h.set = [](QWidget* w, const QString& name, const QVariant& value, QString& error) {
        QString member;
        QObject* target = memberTarget(dialogsHost(w), name, member, error);
        if (!target)
            return false;
        if (target->metaObject()->indexOfProperty(member.toLatin1().constData()) < 0) {
            error = QStringLiteral("no member ") + name;
            return false;
        }
        if (!target->setProperty(member.toLatin1().constData(), value)) {
            error = QStringLiteral("cannot set ") + name;
            return false;
        }
        return true;
    };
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
