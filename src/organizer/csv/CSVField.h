#pragma once
// One field of a CSV record. The reader hands fields out shared: a field a caller keeps stays
// valid, with its name and value, after the reader has moved on.

#include <QString>

class CSVField {
public:
    CSVField() = default;
    CSVField(const QString& name, const QString& value);

    // The field's text after the quoting rules are applied.
    QString Value;
    // A name from the header line, or "field" followed by the field's 1-based position.
    QString Name;
};
