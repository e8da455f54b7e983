#pragma once

#include <string>
#include <vector>

#include "settings/settings.h"

namespace tillora {

// The settings file of the program folder: <program base name>.dat.
std::string DefaultSettingsFileName();

// Fills the record from the file (empty name: the default file) and applies
// the defaults. A missing, damaged or foreign-key file is not an error; an
// unreadable one stops the load before any member changes. "OK" or the error.
std::string LoadSettings(const std::string& fileName, Settings& record);

// Writes the stored members (GBK text, DES under the file key, one Base64
// line + CR LF), readable by the owner only. "OK" or the error, and then
// nothing is written: a value with a TAB, CR or LF or outside GBK is
// refused, and so is a save over a file that cannot be read (a damaged or
// foreign-key file is moved aside, named in the message). The old file
// survives any failure.
std::string SaveSettings(const std::string& fileName, const Settings& record);

// Moves a settings file that holds no settings text under the file key
// (damaged, or written under another key) aside as
// "<file>.damaged-<time>", as a save over it does. "OK" with `aside` the new
// name, or empty when the file is missing or sound; else why the file could
// not be read or moved.
std::string SetDamagedSettingsAside(const std::string& fileName, std::string& aside);

// The stored members in file order, by name, as text (KeyTimeOut in decimal).
struct StoredField {
    std::string name;
    std::string value;
};
std::vector<StoredField> StoredFields(const Settings& record);

// Assigns a stored member by its name: "OK", or why not (an unknown name, a
// value SaveSettings would refuse, or one outside what the settings window
// offers for the field, the range named) and the record is unchanged.
std::string SetStoredField(Settings& record, const std::string& name, const std::string& value);

}  // namespace tillora
