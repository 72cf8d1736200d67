/*
 * Makes a line of text from this computer's name and first IPv4 address. GetHostText guards the
 * cache with a lock held through the lookup, so callers arriving together wait for one result.
 */
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <string>

#include "app/core/shell_utility.h"

int GetHostAddresses(std::string& name, std::vector<std::string>& addresses) {
  char host[256] = {};
  // The last byte stays zero, because a name cut to fit may come without a NUL.
  if (gethostname(host, sizeof host - 1) != 0) {
    std::printf("Error %d when getting local host name.\n", errno);
    return 1;
  }
  name = host;
  std::printf("Host name is: %s\n", host);
  addrinfo hints{};
  // Asking for IPv4 only is what makes the cast to sockaddr_in below valid.
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (getaddrinfo(host, nullptr, &hints, &list) != 0) {
    std::printf("Yow! Bad host lookup.\n");
    return 1;
  }
  for (const addrinfo* item = list; item; item = item->ai_next) {
    char text[INET_ADDRSTRLEN] = {};
    const auto* address = reinterpret_cast<const sockaddr_in*>(item->ai_addr);
    if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text)) addresses.push_back(text);
  }
  freeaddrinfo(list);
  return 0;
}

std::string HostText(std::string& cache, const HostLookup& lookup) {
  if (!cache.empty()) return cache;
  std::string name;
  std::vector<std::string> addresses;
  const bool found = lookup(name, addresses) == 0;
  std::string text =
      "computer: Host " + name + ",IP " + (addresses.empty() ? "" : addresses.front());
  // A failed lookup still gives a text, but it is not stored, so the next call tries again.
  if (found) cache = text;
  return text;
}

std::string GetHostText() {
  static std::mutex lock;
  static std::string cached;
  std::lock_guard<std::mutex> hold(lock);
  return HostText(cached, &GetHostAddresses);
}
