/*
 * Builds a machine-specific text from two hardware readings: CPUID register values and one
 * Ethernet address become text, are joined and then hashed with MD5. GetClientId runs this chain
 * and keeps the outcome in function statics; the functions it calls here keep no state, so known
 * inputs can be passed to them directly.
 */
#include "util/machine_id.h"

#include "platform/digest.h"
#include "util/text_format.h"

std::string GetProcessorId() {
  const platform::CpuidLeaf1 leaf = platform::ReadCpuidLeaf1();
  return FormatString("%08X%08X", static_cast<unsigned>(leaf.edx), static_cast<unsigned>(leaf.eax));
}

std::string ChooseAdapterText(const std::vector<platform::NetworkAdapter>& adapters) {
  for (const platform::NetworkAdapter& adapter : adapters) {
    // The size test also guards the fixed reads of a[0] to a[5] below.
    if (adapter.type != platform::kAdapterTypeEthernet || adapter.address.size() != 6) continue;
    const std::vector<uint8_t>& a = adapter.address;
    return FormatString("%02X:%02X:%02X:%02X:%02X:%02X", a[0], a[1], a[2], a[3], a[4], a[5]);
  }
  return std::string();
}

std::string ComputeClientId(const std::string& processor_text, const std::string& adapter_text) {
  const std::string identity = processor_text + adapter_text;
  return platform::HexDigestOf(platform::DigestKind::kMd5, identity.data(), identity.size());
}

std::string GetClientId() {
  static std::string adapter_text;
  static std::string client_id;
  // An MD5 hex text is never empty, so empty can stand for "not computed yet".
  if (!client_id.empty()) return client_id;
  const std::string processor_text = GetProcessorId();
  if (adapter_text.empty()) adapter_text = ChooseAdapterText(platform::ListNetworkAdapters());
  client_id = ComputeClientId(processor_text, adapter_text);
  return client_id;
}
