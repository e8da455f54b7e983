/*
 * Shows a receipt or a voice announcement as text on stdout and can then carry it out. RunReceipt
 * prints on paper only with --print, while RunVoice plays unless --dry-run is given. Both flush
 * stdout before the device work, so the listing is visible while the printer or player is busy.
 */
#include "cli/commands_receipt_voice.h"

#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>

#include "cli/cli_command.h"
#include "cli/gui_application.h"
#include "print/receipt_layout.h"
#include "print/receipt_printer.h"
#include "settings/settings_file.h"
#include "sound/sound_list.h"
#include "sound/voice_player.h"
#include "sound/wav_player.h"

namespace tillora::cli {
namespace {

constexpr const char* kReceiptUsage =
    "usage: receipt --type 微信|支付宝|未知 --amount A --flow F --date D [--print]";
constexpr const char* kVoiceUsage = "usage: voice --amount A --key K [--dry-run]";

// The application object must stay alive until PrintReceipt returns, which is why it is held in a
// local although nothing reads it.
int PrintOnConfiguredPrinter(const std::vector<std::string>& request, const Settings& record) {
    const auto app = MakeGuiApplication();
    const std::string status = PrintReceipt(request, record);
    PrintValue("status", status);
    if (status != "OK") {
        std::cerr << status << '\n';
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace

int RunReceipt(const std::vector<std::string>& args) {
    const auto options = ParseOptions(args, {"type", "amount", "flow", "date"}, {}, {"print"});
    if (!options) return UsageError(kReceiptUsage);
    Settings record;
    const std::string loaded = LoadSettings("", record);
    if (loaded != "OK") {
        std::cerr << loaded << '\n';
        return kExitFailure;
    }
    // The preview and the printer get this same list of Name=Value strings, so both work from the
    // same data.
    const std::vector<std::string> request = {
        "SkTypeCn=" + options->at("type"), "SkAmount=" + options->at("amount"),
        "SkFlowNo=" + options->at("flow"), "SkOperDate=" + options->at("date")};
    // The text is laid out for the paper size in the settings, so the preview follows the
    // configured printer's width.
    const int paperWidth = ReceiptPaperWidth(record.PrtDrvPaperSize);
    for (const std::string& line : BuildReceiptLines(request, record.StoreName)) {
        std::cout << LayoutReceiptText(*ParseReceiptLine(line), paperWidth) << '\n';
    }
    if (!options->count("print")) return kExitOk;
    std::cout.flush();
    return PrintOnConfiguredPrinter(request, record);
}

int RunVoice(const std::vector<std::string>& args) {
    const auto options = ParseOptions(args, {"amount", "key"}, {}, {"dry-run"});
    if (!options) return UsageError(kVoiceUsage);
    const std::string& amount = options->at("amount");
    const std::string& key = options->at("key");
    // Lists the sounds in the order BuildSoundList gives them. An absent file is only reported as
    // "missing" and does not stop the command.
    for (const std::string& name : BuildSoundList(key, amount)) {
        const std::string path = SoundFilePath(name);
        PrintValue(SoundFileExists(path) ? "file" : "missing", path);
    }
    if (options->count("dry-run")) return kExitOk;
    std::cout.flush();
    VoicePrompt announcement(CreateSystemWavPlayer(), std::make_shared<std::mutex>());
    announcement.SetPrompt(amount, key);
    announcement.Start();
    announcement.WaitFor();
    PrintValue("status", "OK");
    return kExitOk;
}

}  // namespace tillora::cli
