#pragma once

#include <QString>
#include <QWidget>

// A control carries its dialog id twice: as its object name (the id's symbolic name, by which
// tests and style sheets find it) and as the "controlId" property (the number commands and
// notifications are routed by).
template <typename Widget>
Widget* Named(Widget* widget, const char* name, int controlId) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setProperty("controlId", controlId);
    return widget;
}
