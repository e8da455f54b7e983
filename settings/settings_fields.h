#pragma once

#include <span>
#include <string>
#include <string_view>

#include "settings/settings.h"

namespace tillora {

// One stored field of the settings file: its name, its member (nullptr for
// KeyTimeOut, the one number), the caption the settings window gives it and
// the limit of the window's control (none for fields it does not limit).
struct StoredFieldDef {
    const char* name;
    std::string Settings::*member;
    const char* caption;
    bool (*accepts)(std::string_view value);
    const char* limit;  // follows the caption in the refusal message
};

// The 22 stored fields in file order.
std::span<const StoredFieldDef> StoredFieldDefs();
const StoredFieldDef* FindStoredField(std::string_view name);

// Whether a value can go into the settings file unchanged: "OK", or the
// message naming the field. A TAB, CR or LF would shift every later field of
// the file, and text outside GBK would come back as "?".
std::string CheckStorableText(const StoredFieldDef& field, const std::string& value);

// Whether a value lies within what the settings window offers for the field
// (its code list, length or number range): "OK", or the message naming the
// field and its range.
std::string CheckSettingRange(const StoredFieldDef& field, const std::string& value);

}  // namespace tillora
