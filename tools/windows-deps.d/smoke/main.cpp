// Proves a Windows dependency prefix under Wine: every library loads from its
// DLL and does one real piece of the work the program gives it. Prints one
// line per library; exits 1 when any of them fails.
#include <curl/curl.h>
#include <leptonica/allheaders.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <png.h>
#include <tesseract/capi.h>
#include <zip.h>
#include <zlib.h>

#include <QApplication>
#include <QLabel>
#include <QSerialPortInfo>
#include <QSslSocket>
#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <string>

namespace {

// Set by report and never cleared, so one failure decides the exit code whatever passes later.
bool failed = false;

void report(const char* library, bool ok, const std::string& text) {
    std::printf("%-10s %s %s\n", library, ok ? "ok  " : "FAIL", text.c_str());
    // Flushed at once, so the finished lines are still there if a later library brings the process
    // down.
    std::fflush(stdout);
    failed = failed || !ok;
}

// DES through the legacy provider, as the settings file uses it; the
// provider must be inside libcrypto. FIPS 46 example block.
void checkOpenSsl() {
    // A context of its own: the fetch below sees only the providers loaded here. DES-ECB belongs
    // to the legacy provider, so without it the fetch returns null and ok stays false.
    OSSL_LIB_CTX* context = OSSL_LIB_CTX_new();
    OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(context, "legacy");
    EVP_CIPHER* des = EVP_CIPHER_fetch(context, "DES-ECB", nullptr);
    const unsigned char key[8] = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
    const unsigned char plain[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    const unsigned char expected[8] = {0x85, 0xE8, 0x13, 0x54, 0x0F, 0x0A, 0xB4, 0x05};
    // Larger than the 8 bytes expected, as an update may write up to a block more than its input
    // length.
    unsigned char out[16] = {};
    int length = 0;
    bool ok = false;
    if (des != nullptr) {
        EVP_CIPHER_CTX* cipher = EVP_CIPHER_CTX_new();
        // With padding off, one full block of 8 bytes comes out of the update call and no final
        // call is needed.
        ok = EVP_EncryptInit_ex2(cipher, des, key, nullptr, nullptr) == 1 &&
             EVP_CIPHER_CTX_set_padding(cipher, 0) == 1 &&
             EVP_EncryptUpdate(cipher, out, &length, plain, 8) == 1 && length == 8 &&
             std::equal(out, out + 8, expected);
        EVP_CIPHER_CTX_free(cipher);
    }
    // Released from the inside out: the cipher comes from the provider, and the provider lives in
    // the context.
    EVP_CIPHER_free(des);
    if (legacy != nullptr) OSSL_PROVIDER_unload(legacy);
    OSSL_LIB_CTX_free(context);
    report("openssl", ok,
           std::string(OpenSSL_version(OPENSSL_VERSION)) + ", DES via legacy, " +
               OpenSSL_version(OPENSSL_DIR));
}

void checkCurl() {
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    const std::string ssl = info->ssl_version != nullptr ? info->ssl_version : "";
    // rfind with position 0 tests the beginning only. A curl whose TLS text starts with another
    // library's name therefore fails, as does one without zlib.
    const bool ok = ssl.rfind("OpenSSL/", 0) == 0 && info->libz_version != nullptr &&
                    (info->features & CURL_VERSION_SSL) != 0;
    report("curl", ok,
           std::string(info->version) + " " + ssl + " zlib/" +
               (info->libz_version != nullptr ? info->libz_version : "none"));
}

void checkZip() {
    zip_error_t error;
    zip_error_init(&error);
    // An empty buffer in memory stands in for a file, and ZIP_TRUNCATE makes libzip start a new
    // archive instead of reading one from it.
    zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(source, ZIP_TRUNCATE, &error);
    bool ok = archive != nullptr;
    if (ok) {
        // Static because libzip keeps the pointer rather than a copy; the final 0 in the next call
        // says it must not free it. sizeof minus 1 leaves out the terminator, so 7 bytes are
        // stored.
        static const char text[] = "Tillora";
        zip_source_t* file = zip_source_buffer(archive, text, sizeof text - 1, 0);
        // zip_file_add returns the index of the new entry, so 0 means the first one and a failure
        // is negative.
        ok = zip_file_add(archive, "a.txt", file, 0) == 0 && zip_get_num_entries(archive, 0) == 1;
        // Closes the archive without writing it, and releases the source that it took over.
        zip_discard(archive);
    } else {
        // A failed open does not take over the source, so it must be freed here.
        zip_source_free(source);
    }
    zip_error_fini(&error);
    report("libzip", ok, std::string(zip_libzip_version()) + ", zlib " + zlibVersion());
}

void checkParsers() {
    pugi::xml_document xml;
    // pugixml returns empty nodes and empty text for missing elements, so a wrong document fails
    // the comparison and needs no null checks.
    const bool xmlOk = xml.load_string("<r><amount>12.50</amount></r>") &&
                       std::string(xml.child("r").child_value("amount")) == "12.50";
    report("pugixml", xmlOk, "parsed <r><amount>");
    const auto json = nlohmann::json::parse(R"({"amount":"12.50"})");
    report("json", json.at("amount") == "12.50", "parsed {\"amount\"}");
}

// Reads digits.png (beside the program) through leptonica and libpng, and
// its text with tesseract: a picture file rather than text drawn here, so the
// check does not hang on which fonts Wine offers.
void checkOcr(const QString& picturePath, const char* tessdata) {
    // Null if the file is missing or unreadable. The engine is then never started, text stays
    // empty and the check reports a failure.
    PIX* picture = pixRead(picturePath.toUtf8().constData());
    std::string text;
    TessBaseAPI* engine = TessBaseAPICreate();
    if (picture != nullptr && TessBaseAPIInit3(engine, tessdata, "eng") == 0) {
        TessBaseAPISetImage2(engine, picture);
        char* found = TessBaseAPIGetUTF8Text(engine);
        if (found != nullptr) text = found;
        // The text belongs to tesseract and has to go back through its own function; it is copied
        // into a std::string first.
        TessDeleteText(found);
    }
    TessBaseAPIDelete(engine);
    pixDestroy(&picture);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    // The match is exact, and works because the line breaks and spaces tesseract puts at the end
    // were cut off above.
    report("tesseract", text == "4711 25.80",
           std::string(TessVersion()) + " " + getLeptonicaVersion() + " libpng " +
               png_get_libpng_ver(nullptr) + ", read \"" + text + "\"");
}

}  // namespace

int main(int argc, char** argv) {
    // Qt takes its own options (-platform offscreen) out of the arguments.
    QApplication app(argc, argv);
    // Asked from Qt and not from argv, so that only the program name and the data folder are left
    // to count.
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: smoke [-platform NAME] TESSDATA-FOLDER\n");
        // 2 stands for wrong use, to be told apart from the 1 of a failed check.
        return 2;
    }
    QLabel label(QStringLiteral("Tillora"));
    label.show();
    // Grabbing renders the label into a pixmap, which needs a working platform plugin and
    // painting.
    report("qt", !label.grab().isNull(),
           std::string(qVersion()) + " on " + QGuiApplication::platformName().toStdString());
    report("qt-tls", QSslSocket::supportsSsl(),
           QSslSocket::sslLibraryVersionString().toStdString());
    // A machine may have no serial port, so any count passes; the point is that the library loads
    // and the query returns.
    report("serial", true,
           std::to_string(QSerialPortInfo::availablePorts().size()) + " serial ports");
    checkOpenSsl();
    checkCurl();
    checkZip();
    checkParsers();
    // Both the path and the byte array are temporaries that live until the call has returned, so
    // the raw pointer stays valid throughout.
    checkOcr(QCoreApplication::applicationDirPath() + QStringLiteral("/digits.png"),
             arguments[1].toUtf8().constData());
    std::printf("smoke: %s\n", failed ? "FAILED" : "ok");
    // Reached after all checks have run, so one start shows each library that fails.
    return failed ? 1 : 0;
}
