#pragma once

#include "viewer/model/cls_markup.h"

#include <QRegularExpression>
#include <QStringList>

// Collects the Error XML texts a markup (or the collection) raises, and their numbers.
struct ErrorSpy {
    QStringList xml;

    template <typename Source> explicit ErrorSpy(Source& source) {
        QObject::connect(&source, &Source::RaiseError, [this](const QString& v) { xml << v; });
    }

    QList<int> numbers() const {
        static const QRegularExpression re(QStringLiteral("<Number>(-?\\d+)</Number>"));
        QList<int> out;
        for (const QString& x : xml)
            out << re.match(x).captured(1).toInt();
        return out;
    }
};
