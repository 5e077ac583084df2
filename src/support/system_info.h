/* The system-information routines C callers use: version, account, memory, last error, clipboard,
   network records. Texts handed back are heap strings (free()); booleans are -1 (true) or 0. */
#ifndef ZORIM_SUPPORT_SYSTEM_INFO_H
#define ZORIM_SUPPORT_SYSTEM_INFO_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The version record the queries fill: the kernel's major, minor and build (patch) numbers. */
typedef struct os_version_record {
  uint32_t size;
  uint32_t major;
  uint32_t minor;
  uint32_t build;
} os_version_record;

int os_rtl_version(os_version_record* record); /* true: always answers */
int os_major_version(void);
int os_minor_version(void);
int os_build_number(void);
const char* os_service_pack(void); /* null: none exists */
const char* os_version_text(void); /* "%i.%i" of major and minor, in a static buffer */
char* os_version_bstr(void);       /* the same as a new heap string */
int16_t os_version_query(int* major, int* minor, int* build);
const char* windows_name(void); /* the distribution's name, valid until the next call */
int16_t is_wow64(void);         /* -1: a 32-bit build on a 64-bit kernel */

/* 1 when the process already has full rights; 0 otherwise: no elevated copy is started (a copy
   started through sudo would prompt without a console of its own). Resets the colours first. */
int16_t restart_elevated(void* owner, int argc, char** argv);
char* account_sid_text(const char* name);
int64_t get_working_set_size(long pid);    /* bytes; -3 unreadable, -4 unparsable */
int64_t get_private_working_set(long pid); /* kB; 0 unreadable, -4 unparsable */

/* The calling thread's last failure code of a platform call. */
int system_last_error(void);
char* system_error_text(int code); /* 0: the last failure */

char* clipboard_get_text(void);
int16_t clipboard_set_text(const char* text, int16_t append);
int16_t clipboard_clear(void);
int16_t clipboard_is_empty(void);
void press_print_screen(void); /* a terminal has no picture to take: nothing */
void pump_messages(void);      /* no window messages: returns at once */

typedef struct network_params {
  char* host_name;
  char* domain_name;
  char* dns1;
  char* dns2;
  char* dns3;
  uint32_t node_type;
  uint32_t routing_enabled;
  uint32_t proxy_enabled;
  uint32_t dns_enabled;
} network_params;

typedef struct adapter_info {
  char* ip_address;
  char* subnet_mask;
  uint32_t reserved1;
  uint16_t adapter_count;
  uint32_t adapter_index;
  char* adapter_name;
  char* description;
  char* mac;        /* 12 hex digits */
  char* mac_dashed; /* "AA-BB-..." */
  uint16_t adapter_type;
  char* gateway;
  uint32_t reserved2;
  uint32_t dhcp_enabled;
  char* dhcp_server;
  uint32_t reserved3;
  uint32_t wins_used;
  char* wins_primary;
  uint32_t reserved4;
  char* wins_secondary;
  uint32_t reserved5;
  uint32_t lease_obtained;
  uint32_t lease_expires;
} adapter_info;

/* 0 filled; 1 null record; 4 the query failed; 5 out of memory. */
int16_t get_network_params(network_params* record);
int16_t get_adapter_info(adapter_info* record, int16_t index, int16_t fill);
int adapter_count(void);
void free_network_params(network_params* record);
void free_adapter_info(adapter_info* record);

/* The same fillers over given files (resolver configuration, route table): test seams. */
int16_t network_params_from(network_params* record, const char* resolv_path);
char* route_gateway_from(const char* route_path, const char* interface);

#ifdef __cplusplus
}
#endif

#endif
