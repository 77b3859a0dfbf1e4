// Whole text files: read at once, and written atomically (a temporary file beside the
// final one, renamed over it only when every byte is on disk), so a reader never meets
// half a file and a failed write leaves the old file as it was.
#pragma once

#include <string>

namespace platform {

// False with a reason in `error` when the file cannot be read.
bool read_text_file(const std::string &path, std::string *text, std::string *error);
bool write_text_file_atomically(const std::string &path, const std::string &text, std::string *error);
// The same, but never over a file that exists: the temporary file takes the final name
// only when no file holds it (`taken` set, and nothing left behind, when one does).
bool write_text_file_new(const std::string &path, const std::string &text, std::string *error,
                         bool *taken = nullptr);
// The user's documents folder with `sub` inside it, made when missing ("" when there is
// no documents folder).
std::string documents_folder(const std::string &sub);

} // namespace platform
