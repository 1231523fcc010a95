// Texture file names as glTF image URIs and back. A file name is kept as written, only
// made a valid URI reference: separators become '/', characters a URI cannot hold are
// percent-encoded, and an absolute Windows path (drive or UNC) becomes a file: URI, since
// "C:/x.png" would otherwise read as a URI of scheme "c".
#pragma once

#include <string>

namespace kiv_io {

std::string FileNameToUri(const std::string& utf8);
// The inverse for what FileNameToUri gives; other URIs are percent-decoded, a file: URI
// loses its scheme.
std::string UriToFileName(const std::string& uri);

}  // namespace kiv_io
