// Network facts from the resolver configuration, /proc and the interface list.
#include "platform/network_info.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string_view>

#include "platform/os_facts.h"

namespace zplat {

namespace {

// Calls each line of a file (without its LF) in one pass; false when the file cannot be opened.
template <class Visit>
bool for_each_line(const char* path, Visit visit) {
  // The file is opened in binary mode so bytes pass through unchanged. A failure stores errno in
  // the thread's last-error slot for the caller to read.
  FILE* f = std::fopen(path, "rb");
  if (!f) {
    record_errno();
    return false;
  }
  // Holds a line split across two reads. The tail of one chunk is kept here and completed by the
  // next, so a line longer than the chunk is still visited whole.
  std::string line;
  char chunk[8192];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
    std::string_view part(chunk, n);
    size_t lf;
    while ((lf = part.find('\n')) != std::string_view::npos) {
      line.append(part.substr(0, lf));
      // The view points into `line`, which is cleared right after, so the visitor must copy
      // anything it keeps.
      visit(std::string_view(line));
      line.clear();
      part = part.substr(lf + 1);
    }
    line.append(part);
  }
  // A last line with no LF is still visited. An empty file, or one ending in LF, makes no extra
  // empty call.
  if (!line.empty()) visit(std::string_view(line));
  std::fclose(f);
  return true;
}

// CR counts as blank, so lines from CRLF files yield words with no trailing CR.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Splits off the next blank-separated word of text.
std::string_view next_word(std::string_view& text) {
  size_t p = 0;
  while (p < text.size() && is_blank(text[p])) ++p;
  size_t end = p;
  while (end < text.size() && !is_blank(text[end])) ++end;
  std::string_view word = text.substr(p, end - p);
  text = text.substr(end);
  return word;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// An 8-digit hex address of /proc/net/route (host byte order) as a dotted quad.
std::optional<std::string> route_address(std::string_view hex) {
  // Anything but exactly eight hex digits gives no address, and default_gateway then keeps looking
  // at later lines.
  if (hex.size() != 8) return std::nullopt;
  uint32_t v = 0;
  for (char c : hex) {
    int d = hex_digit(c);
    if (d < 0) return std::nullopt;
    v = v << 4 | static_cast<uint32_t>(d);
  }
  // The kernel prints the address's four bytes as one little-endian number.
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", v & 0xFF, v >> 8 & 0xFF, v >> 16 & 0xFF, v >> 24);
  return std::string(text);
}

std::string read_first_line(const std::string& path) {
  std::string first;
  bool done = false;
  for_each_line(path.c_str(), [&](std::string_view line) {
    // Only the first line is kept, but the file is still read to its end. The result is "" when
    // the file is empty or cannot be opened.
    if (!done) first = line;
    done = true;
  });
  return first;
}

int adapter_type(const std::string& name) {
  struct stat st {};
  // A wireless directory decides the type before the type file is read. An unreadable type file,
  // or any value other than the two checked, gives 1.
  if (::stat(("/sys/class/net/" + name + "/wireless").c_str(), &st) == 0) return 71;
  std::string type = read_first_line("/sys/class/net/" + name + "/type");
  if (type == "1") return 6;
  if (type == "512") return 23;
  return 1;
}

}  // namespace

std::optional<ResolverConf> read_resolver_conf(const char* path) {
  ResolverConf conf;
  std::string search;
  bool ok = for_each_line(path, [&](std::string_view line) {
    std::string_view rest = line;
    std::string_view key = next_word(rest);
    // Each nameserver line adds its first word. A later domain line overwrites an earlier one,
    // while only the first search line counts, and only its first word.
    if (key == "nameserver") {
      std::string_view value = next_word(rest);
      if (!value.empty()) conf.nameservers.emplace_back(value);
    } else if (key == "domain") {
      conf.domain = next_word(rest);
    } else if (key == "search" && search.empty()) {
      search = next_word(rest);
    }
  });
  if (!ok) return std::nullopt;
  // The search word is used only when no domain line gave a non-empty word.
  if (conf.domain.empty()) conf.domain = search;
  return conf;
}

std::string default_gateway(const char* route_path, const std::string& interface) {
  std::string gateway;
  for_each_line(route_path, [&](std::string_view line) {
    // The first match wins; later lines are skipped without being split.
    if (!gateway.empty()) return;
    std::string_view rest = line;
    std::string_view iface = next_word(rest);
    std::string_view destination = next_word(rest);
    std::string_view via = next_word(rest);
    // Only the named interface's all-zero destination counts, so the table's heading line never
    // matches. A match with an unreadable gateway leaves `gateway` empty, so later lines are still
    // tried.
    if (iface != interface || destination != "00000000") return;
    if (auto dotted = route_address(via)) gateway = *dotted;
  });
  return gateway;
}

HostNames host_names(const ResolverConf* resolver) {
  HostNames names;
  char buffer[256] = {};
  // One byte is held back and the buffer starts zeroed, so the name stays NUL-terminated even when
  // cut short.
  if (::gethostname(buffer, sizeof buffer - 1) == 0) names.host = buffer;
  char domain[256] = {};
  if (::getdomainname(domain, sizeof domain - 1) == 0 && domain[0] &&
      std::string_view(domain) != "(none)")
    names.domain = domain;
  else if (resolver)
    names.domain = resolver->domain;
  return names;
}

bool ip_forwarding() { return read_first_line("/proc/sys/net/ipv4/ip_forward") == "1"; }

std::optional<std::vector<Adapter>> list_adapters() {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) {
    record_errno();
    return std::nullopt;
  }
  std::vector<Adapter> adapters;
  for (ifaddrs* p = list; p; p = p->ifa_next) {
    // An interface with several IPv4 addresses gives one entry per address.
    if (!p->ifa_addr || p->ifa_addr->sa_family != AF_INET || (p->ifa_flags & IFF_LOOPBACK)) continue;
    Adapter a;
    // Name and addresses are copied into strings because the list is freed before returning.
    a.name = p->ifa_name;
    char text[INET_ADDRSTRLEN];
    if (inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(p->ifa_addr)->sin_addr, text, sizeof text))
      a.address = text;
    if (p->ifa_netmask &&
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(p->ifa_netmask)->sin_addr, text, sizeof text))
      a.netmask = text;
    // This is 0 when the name maps to no index.
    a.index = ::if_nametoindex(p->ifa_name);
    std::string mac = read_first_line("/sys/class/net/" + a.name + "/address");
    // "aa:bb:cc:dd:ee:ff"
    for (size_t i = 0; i + 1 < mac.size() && a.mac_length < 6; i += 3) {
      int hi = hex_digit(mac[i]), lo = hex_digit(mac[i + 1]);
      if (hi < 0 || lo < 0) break;
      a.mac[a.mac_length++] = static_cast<unsigned char>(hi << 4 | lo);
    }
    a.type = adapter_type(a.name);
    // The route table is read again for each adapter.
    a.gateway = default_gateway("/proc/net/route", a.name);
    adapters.push_back(std::move(a));
  }
  ::freeifaddrs(list);
  return adapters;
}

}  // namespace zplat
