/*
 * Builds a ZIP archive in a memory buffer with libzip and returns its bytes; each failure to open,
 * add or close throws.
 */
#include "tests/cloud/zip_builder.h"

#include <zip.h>

#include <stdexcept>

namespace tillora::test {

std::string BuildZip(const std::vector<ZipEntry>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (zip == nullptr) throw std::runtime_error("zip_open_from_source");
    // zip_close gives up the archive's reference to the buffer; this extra one keeps it alive for
    // reading back.
    zip_source_keep(buffer);
    for (const ZipEntry& e : entries) {
        // libzip does not copy the data and reads it only in zip_close, so the entries must live
        // until then.
        zip_source_t* data = zip_source_buffer(zip, e.data.data(), e.data.size(), 0);
        const zip_int64_t index = zip_file_add(zip, e.name.c_str(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0) throw std::runtime_error("zip_file_add " + e.name);
        const zip_uint32_t mode = e.symlink ? 0120777 : 0100644;
        // The upper 16 bits hold the Unix mode, where 0120000 marks a symbolic link and 0100000 a
        // regular file.
        zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                         mode << 16);
    }
    if (zip_close(zip) != 0) throw std::runtime_error("zip_close");
    zip_source_open(buffer);
    // Seeking to the end gives the archive's size; the read must then start from the beginning
    // again.
    zip_source_seek(buffer, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(buffer);
    zip_source_seek(buffer, 0, SEEK_SET);
    std::string out(static_cast<std::size_t>(size), '\0');
    zip_source_read(buffer, out.data(), out.size());
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return out;
}

}  // namespace tillora::test
