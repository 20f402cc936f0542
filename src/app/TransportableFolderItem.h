#pragma once
// A file reference (a path; empty for none), written as the "file" element holding the Base64
// of the file's absolute path. A value without a file writes no element.

#include "app/TransportableItem.h"

#include <QString>

class TransportableFolderItem : public TransportableItem {
public:
    static constexpr int TypeCode = 8;

    explicit TransportableFolderItem(const QString& value);
    explicit TransportableFolderItem(const QDomNode& node);

    int Type() const override { return TypeCode; }
    QDomElement AsXMLElement() const override;

    QString Value;
};
