// The one entry point of the HTTP module, which CurlHTTPClient opens when the first client is made.
#include "platform/libcurl/LibcurlHTTPClient.h"

extern "C" __attribute__((visibility("default"))) lumo::HTTPClient* lumo_libcurl_http_client() {
    return new lumo::LibcurlHTTPClient();
}
