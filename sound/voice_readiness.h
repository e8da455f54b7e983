#pragma once

#include <string>
#include <vector>

namespace tillora {

// The sound names a payment announcement may need: the two payment kinds and
// the digits and units of amounts up to the collection limit.
const std::vector<std::string>& PaymentSoundNames();

// Those of PaymentSoundNames whose file the program folder lacks.
std::vector<std::string> MissingPaymentSounds();

// True when the system has an audio output that announcements can play on.
// May take a moment (it asks the sound server); call it off the UI thread.
bool AudioOutputAvailable();

// Empty when announcements can be heard; else what the cashier is told
// (voice announcements are on, and what is missing).
std::string VoiceReadinessWarning(const std::vector<std::string>& missingSounds, bool audioOutput);

}  // namespace tillora
