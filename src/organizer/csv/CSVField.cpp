/*
 * Builds a field by setting its name and value members directly.
 */
#include "organizer/csv/CSVField.h"

CSVField::CSVField(const QString& name, const QString& value)
    : Value(value)
    , Name(name)
{
}
