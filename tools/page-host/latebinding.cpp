/*
 * Calls a public, non-signal method of a QObject by name through Qt's meta-object system, and
 * turns Qt variants into JSON values. invokeByName takes the first method in meta-object order
 * whose name and parameter count match. It converts each argument to that parameter's type, calls
 * the method directly on the calling thread and returns its result as a QVariant. jsonOf maps
 * numbers, booleans and lists to their JSON forms and everything else to a string.
 */
#include "latebinding.h"

#include <QJsonArray>
#include <QMetaMethod>

bool invokeByName(QObject* object, const QString& name, const QVariantList& args, QVariant& result,
                  QString& error) {
    const QMetaObject* meta = object->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.access() != QMetaMethod::Public || method.methodType() == QMetaMethod::Signal ||
            QString::fromLatin1(method.name()) != name || method.parameterCount() != args.size())
            continue;
        // QMetaMethod::invoke takes at most ten arguments; a longer call leaves the loop and ends
        // in the "no method" error.
        if (args.size() > 10)
            break;
        // Arguments in the parameters' types; a QVariant parameter takes the value as it is.
        QVariantList converted;
        for (int p = 0; p < args.size(); ++p) {
            const QMetaType type = method.parameterMetaType(p);
            QVariant value = args[p];
            // A failed conversion ends the whole call with an error; later overloads with the same
            // name and count are not tried.
            if (type.id() != QMetaType::QVariant && !value.convert(type)) {
                error = QStringLiteral("argument %1 of %2 does not convert").arg(p + 1).arg(name);
                return false;
            }
            converted << value;
        }
        // Slots past the argument count keep the default empty argument. These point into
        // converted, which must stay alive until invoke returns.
        QGenericArgument a[10];
        for (int p = 0; p < converted.size(); ++p) {
            const QMetaType type = method.parameterMetaType(p);
            a[p] = type.id() == QMetaType::QVariant
                       ? QGenericArgument("QVariant", &converted[p])
                       : QGenericArgument(type.name(), converted[p].constData());
        }
        const QMetaType returnType = method.returnMetaType();
        QVariant returned;
        // For a return type other than void or QVariant, a default-constructed value of that type
        // is the buffer the method writes into. A QVariant return writes into returned instead.
        QVariant storage =
            returnType.id() == QMetaType::Void || returnType.id() == QMetaType::QVariant
                ? QVariant()
                : QVariant(returnType);
        QGenericReturnArgument ret;
        if (returnType.id() == QMetaType::QVariant)
            ret = QGenericReturnArgument("QVariant", &returned);
        else if (returnType.id() != QMetaType::Void)
            ret = QGenericReturnArgument(returnType.name(), storage.data());
        if (!method.invoke(object, Qt::DirectConnection, ret, a[0], a[1], a[2], a[3], a[4], a[5],
                           a[6], a[7], a[8], a[9])) {
            error = QStringLiteral("%1 cannot be called").arg(name);
            return false;
        }
        // A void method leaves result as an invalid QVariant.
        result = returnType.id() == QMetaType::QVariant ? returned : storage;
        return true;
    }
    error = QStringLiteral("no method %1 taking %2 arguments").arg(name).arg(args.size());
    return false;
}

// Recurses for QVariantList, so nested lists convert item by item.
QJsonValue jsonOf(const QVariant& value) {
    switch (value.typeId()) {
    // An invalid variant becomes JSON null.
    case QMetaType::UnknownType:
        return QJsonValue();
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        // Every listed numeric type becomes a JSON double; for example, an int 7 gives the number
        // 7.
        return value.toDouble();
    case QMetaType::QStringList:
        return QJsonArray::fromStringList(value.toStringList());
    case QMetaType::QVariantList: {
        QJsonArray array;
        for (const QVariant& item : value.toList())
            array.append(jsonOf(item));
        return array;
    }
    default:
        // Any other type gives its string form; types QVariant cannot turn into a string give an
        // empty string.
        return value.toString();
    }
}
