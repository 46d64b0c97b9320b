#pragma once

#include "viewer/model/cls_markup.h"
#include "viewer/model/cls_points.h"

#include <QRegularExpression>
#include <QStringList>

// Helpers of the markup model tests.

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

// The points of a list, in order.
inline QList<QPoint> pointsOf(cls_Points& list) {
    QList<QPoint> out;
    for (int16_t i = 1; i <= list.NumPts(); ++i)
        out << QPoint(list.GetXPt(i), list.GetYPt(i));
    return out;
}
