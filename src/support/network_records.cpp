// The network-parameter and adapter records, filled from the resolver configuration, /proc and the
// interface list.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/network_info.h"
#include "support/system_info.h"

namespace {

// Path get_network_params reads; network_params_from takes any path in its place.
constexpr const char* kResolvConf = "/etc/resolv.conf";

// Copies text with its NUL into malloc memory that the free_* functions release with std::free; it
// throws bad_alloc rather than returning null, so one catch in each caller frees every field
// already filled.
char* heap_text(const std::string& text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (!copy) throw std::bad_alloc();
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

// Host and domain names are filled even when the resolver file cannot be read (host_names then
// gets null); only the first three name servers are copied, the rest stay null, and dns_enabled
// follows whether a first one exists.
void fill_params(network_params* record, const char* resolv_path) {
  auto resolver = zplat::read_resolver_conf(resolv_path);
  zplat::HostNames names = zplat::host_names(resolver ? &*resolver : nullptr);
  record->host_name = heap_text(names.host);
  record->domain_name = heap_text(names.domain);
  if (resolver) {
    char** dns[] = {&record->dns1, &record->dns2, &record->dns3};
    for (size_t i = 0; i < 3 && i < resolver->nameservers.size(); ++i)
      *dns[i] = heap_text(resolver->nameservers[i]);
  }
  record->routing_enabled = zplat::ip_forwarding() ? 1 : 0;
  record->dns_enabled = record->dns1 ? 1 : 0;
}

// Two upper-case hex digits per byte, with a dash between bytes when dashed: bytes 0A 1B give
// "0A1B" or "0A-1B"; hex holds "XX-" and its NUL, and a zero mac_length gives an empty text.
std::string mac_text(const zplat::Adapter& a, bool dashed) {
  std::string text;
  char hex[4];
  for (int i = 0; i < a.mac_length; ++i) {
    std::snprintf(hex, sizeof hex, dashed && i + 1 < a.mac_length ? "%.2X-" : "%.2X", a.mac[i]);
    text += hex;
  }
  return text;
}

// description repeats the adapter name, and the DHCP and WINS fields are empty heap texts, not
// null.
void fill_adapter(adapter_info* record, const zplat::Adapter& a) {
  record->ip_address = heap_text(a.address);
  record->subnet_mask = heap_text(a.netmask);
  record->adapter_index = a.index;
  record->adapter_name = heap_text(a.name);
  record->description = heap_text(a.name);
  record->mac = heap_text(mac_text(a, false));
  record->mac_dashed = heap_text(mac_text(a, true));
  record->adapter_type = static_cast<uint16_t>(a.type);
  record->gateway = heap_text(a.gateway);
  record->dhcp_server = heap_text("");
  record->wins_primary = heap_text("");
  record->wins_secondary = heap_text("");
}

}  // namespace

extern "C" {

// Answers 1 for a null record, 5 when memory runs out (the record then freed and zeroed), else 0;
// zeroing first lets that free touch only what this call allocated.
int16_t network_params_from(network_params* record, const char* resolv_path) {
  if (!record) return 1;
  *record = network_params{};
  try {
    fill_params(record, resolv_path);
  } catch (const std::bad_alloc&) {
    free_network_params(record);
    return 5;
  }
  return 0;
}

int16_t get_network_params(network_params* record) { return network_params_from(record, kResolvConf); }

// Answers 1 for a null record, 4 when the adapter list is missing or empty, 5 when memory runs
// out, else 0; adapter_count is set on every 0 but the texts only when fill is nonzero and index
// is in range, so three adapters and index 3 give the count alone.
int16_t get_adapter_info(adapter_info* record, int16_t index, int16_t fill) {
  if (!record) return 1;
  *record = adapter_info{};
  try {
    auto adapters = zplat::list_adapters();
    if (!adapters || adapters->empty()) return 4;
    record->adapter_count = static_cast<uint16_t>(adapters->size());
    if (fill && index >= 0 && static_cast<size_t>(index) < adapters->size())
      fill_adapter(record, (*adapters)[static_cast<size_t>(index)]);
  } catch (const std::bad_alloc&) {
    free_adapter_info(record);
    return 5;
  }
  return 0;
}

// Asks for the count alone (fill 0) and answers 0 on any error.
int adapter_count(void) {
  adapter_info record{};
  int count = get_adapter_info(&record, 0, 0) == 0 ? record.adapter_count : 0;
  free_adapter_info(&record);
  return count;
}

// Frees each text and zeroes the record, so a second call frees only nulls.
void free_network_params(network_params* record) {
  if (!record) return;
  for (char* text : {record->host_name, record->domain_name, record->dns1, record->dns2, record->dns3})
    std::free(text);
  *record = network_params{};
}

void free_adapter_info(adapter_info* record) {
  if (!record) return;
  for (char* text : {record->ip_address, record->subnet_mask, record->adapter_name, record->description,
                     record->mac, record->mac_dashed, record->gateway, record->dhcp_server,
                     record->wins_primary, record->wins_secondary})
    std::free(text);
  *record = adapter_info{};
}

// Null for a null argument or when memory runs out; otherwise a heap copy of what default_gateway
// answers, for the caller to free.
char* route_gateway_from(const char* route_path, const char* interface) {
  if (!route_path || !interface) return nullptr;
  try {
    return heap_text(zplat::default_gateway(route_path, interface));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // extern "C"
