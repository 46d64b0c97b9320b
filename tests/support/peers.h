#pragma once

#include "docstore_paths.h"

#include <fstream>
#include <map>
#include <string>

// The real peers started by the CTest fixtures of tests/support (see README.md there). A test
// that requires the fixture "nginx_dav" or "squid_auth" reads the peer's ports and paths here;
// an empty map means the peer is not installed, and the test should skip saying so.
inline std::map<std::string, std::string> peerInfo(const std::string& fixture) {
    std::map<std::string, std::string> info;
    std::string path = DOCSTORE_BINARY_DIR "/peers/";
    path.append(fixture).append("/peer.env");
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq != std::string::npos)
            info[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return info;
}
