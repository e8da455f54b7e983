// tillora-sign-update: the maker's tool that signs update packages with the
// Ed25519 key whose public half the program trusts ([cloud] UpdatePublicKey).
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cloud/package_signature.h"
#include "util/file_read.h"
#include "util/file_write.h"

namespace {

using tillora::WriteFileDurably;

int Usage() {
    std::cerr << "usage: tillora-sign-update --new-key KEY.pem\n"
                 "       tillora-sign-update --public-key KEY.pem\n"
                 "       tillora-sign-update --key KEY.pem PACKAGE.zip [OUT.zip]\n"
                 "       tillora-sign-update --verify PUBLIC_KEY_BASE64 PACKAGE.zip\n\n"
                 "--new-key creates a private key (mode 0600) and prints its public key;\n"
                 "--public-key prints the value for services.ini [cloud] UpdatePublicKey;\n"
                 "--key signs the package in place (or into OUT.zip): the signature goes\n"
                 "into the ZIP archive comment.\n";
    // Exit code 2 marks a wrong command line, while 1 from the other functions marks a command
    // that was understood but failed.
    return 2;
}

// The tool names the file itself; the reader's own message is not needed.
bool ReadFile(const std::string& path, std::string& bytes) {
    std::string unusedError;
    return tillora::ReadFileBytes(path, bytes, unusedError);
}

int Fail(const std::string& message) {
    // Errors go to the error stream, so standard output carries only the name=value result lines
    // and can be read by scripts.
    std::cerr << "tillora-sign-update: " << message << '\n';
    return 1;
}

int NewKey(const std::string& path) {
    // Overwriting would destroy a key whose public half programs may already trust, and no further
    // packages could be signed for them.
    if (std::filesystem::exists(path)) return Fail(path + " exists; not overwritten");
    const tillora::UpdateSigningKey key = tillora::GenerateUpdateSigningKey();
    if (key.privateKeyPem.empty()) return Fail("cannot generate a key");
    const std::string written =
        WriteFileDurably(path, key.privateKeyPem, tillora::FileAccess::OwnerOnly);
    if (written != "OK") return Fail(written);
    std::error_code ec;
    // The mode is set once more after the owner-only write. A failure is ignored, since the key is
    // already stored and its public half still has to be printed.
    std::filesystem::permissions(
        path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ec);
    std::cout << "public=" << key.publicKeyBase64 << '\n';
    return 0;
}

int PublicKey(const std::string& path) {
    std::string pem;
    if (!ReadFile(path, pem)) return Fail("cannot read " + path);
    // The public half is derived from the private key, so it can be printed again at any time from
    // the PEM file alone.
    const auto publicKey = tillora::PublicKeyOfPem(pem);
    if (!publicKey) return Fail(path + " is not an Ed25519 private key");
    std::cout << "public=" << *publicKey << '\n';
    return 0;
}

int Sign(const std::string& keyPath, const std::string& package, const std::string& out) {
    std::string pem;
    std::string archive;
    if (!ReadFile(keyPath, pem)) return Fail("cannot read " + keyPath);
    if (!ReadFile(package, archive)) return Fail("cannot read " + package);
    // Signing happens in memory and the file is written only after OK, so a failed signing leaves
    // the package on disk as it was. An already signed package can be signed again, because the
    // old comment is dropped first.
    const std::string signedStatus = tillora::SignPackage(archive, pem);
    if (signedStatus != "OK") return Fail(signedStatus);
    const std::string written = WriteFileDurably(out, archive);
    if (written != "OK") return Fail(written);
    std::cout << "signed=" << out << '\n';
    return 0;
}

int Verify(const std::string& publicKey, const std::string& package) {
    std::string archive;
    if (!ReadFile(package, archive)) return Fail("cannot read " + package);
    // A package that is unsigned, altered or no ZIP at all gives valid=n and exit code 1. An
    // unreadable file also exits with 1, but prints a message and no valid= line.
    const bool valid = tillora::VerifyPackageSignature(archive, publicKey);
    std::cout << "valid=" << (valid ? "y" : "n") << '\n';
    return valid ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // The size is tested before args[0] is read, so a call without arguments reaches Usage without
    // touching an element that does not exist.
    if (args.size() == 2 && args[0] == "--new-key") return NewKey(args[1]);
    if (args.size() == 2 && args[0] == "--public-key") return PublicKey(args[1]);
    if ((args.size() == 3 || args.size() == 4) && args[0] == "--key") {
        // With three arguments the output path is the package itself, which signs it in place; a
        // fourth argument names a separate output file.
        return Sign(args[1], args[2], args.size() == 4 ? args[3] : args[2]);
    }
    if (args.size() == 3 && args[0] == "--verify") return Verify(args[1], args[2]);
    return Usage();
}
