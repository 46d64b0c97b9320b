#pragma once

#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QVariant>

// Calling a control's members by name, as a page binds to them.

// Invokes the public method of that name taking exactly as many arguments as given, each
// converted to the parameter's type. False with a reason when there is none or an argument does
// not convert.
bool invokeByName(QObject* object, const QString& name, const QVariantList& args, QVariant& result,
                  QString& error);

// A value as JSON: numbers as numbers, Booleans, texts, lists; null for an empty value.
QJsonValue jsonOf(const QVariant& value);
