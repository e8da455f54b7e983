#pragma once

#include <string>
#include <vector>

#include "settings/settings_record.h"

namespace tillora {

// The settings file of the program folder: <program base name>.dat.
std::string DefaultSettingsFileName();

// Fills the record from the file (empty name: the default file) and applies
// the defaults. A missing, damaged or foreign-key file is not an error; an
// unreadable one stops the load before any member changes. "OK" or the error.
std::string LoadSettings(const std::string& fileName, TReVavPara& record);

// Writes the stored members (GBK text, DES under the file key, one Base64
// line + CR LF). The old file survives any failure. "OK" or the error.
std::string SaveSettings(const std::string& fileName, const TReVavPara& record);

// The stored members in file order, by name, as text (KeyTimeOut in decimal).
struct StoredField {
    std::string name;
    std::string value;
};
std::vector<StoredField> StoredFields(const TReVavPara& record);

// Assigns a stored member by its name; false for an unknown name or a
// KeyTimeOut that is not a whole number.
bool SetStoredField(TReVavPara& record, const std::string& name, const std::string& value);

}  // namespace tillora
