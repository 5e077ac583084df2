// Host and interface facts for the network-parameter and adapter records.
#ifndef ZORIM_PLATFORM_NETWORK_INFO_H
#define ZORIM_PLATFORM_NETWORK_INFO_H

#include <optional>
#include <string>
#include <vector>

namespace zplat {

struct ResolverConf {
  std::string domain;                    // `domain`, else the first word of `search`
  std::vector<std::string> nameservers;  // in file order
};
// Reads a resolv.conf; nothing when it cannot be read.
std::optional<ResolverConf> read_resolver_conf(const char* path);

// The default route's gateway of an interface in a /proc/net/route table, dotted; "" when none.
std::string default_gateway(const char* route_path, const std::string& interface);

struct HostNames {
  std::string host;
  std::string domain;  // the NIS domain unless "(none)", else the resolver's
};
HostNames host_names(const ResolverConf* resolver);
// Whether the kernel forwards IPv4 (/proc/sys/net/ipv4/ip_forward).
bool ip_forwarding();

struct Adapter {
  std::string name;
  std::string address;
  std::string netmask;
  unsigned index = 0;
  unsigned char mac[6] = {};
  int mac_length = 0;
  int type = 1;  // 6 Ethernet, 71 wireless, 23 PPP, 1 other
  std::string gateway;
};
// IPv4 interfaces other than loopback, in the system's order; nothing when the list fails.
std::optional<std::vector<Adapter>> list_adapters();

}  // namespace zplat

#endif
