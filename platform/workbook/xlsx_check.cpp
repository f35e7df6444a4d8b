// Reads the zip's central directory, inflates every entry once and checks it against what
// the directory and the writer promised. Entries are streamed, so a large worksheet costs
// one buffer of memory.
#include "platform/workbook/xlsx_check.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string_view>
#include <vector>

namespace {

constexpr uint32_t end_signature = 0x06054b50;
constexpr uint32_t central_signature = 0x02014b50;
constexpr uint32_t local_signature = 0x04034b50;
constexpr size_t end_size = 22, central_size = 46, local_size = 30;
constexpr std::string_view sheet_part = "xl/worksheets/sheet1.xml";
const std::set<std::string_view> required_parts = {"[Content_Types].xml", "_rels/.rels",
                                                   "xl/workbook.xml", sheet_part};

uint32_t le16(const unsigned char* p) {
  return static_cast<uint32_t>(p[0] | p[1] << 8);
}
uint32_t le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

struct entry {
  std::string name;
  uint32_t method, crc;
  uint64_t compressed, size, local_offset;
};

bool ends_with(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// The name of the first element, past the declaration and any comments.
std::string root_name(std::string_view head) {
  size_t at = 0;
  while ((at = head.find('<', at)) != std::string_view::npos) {
    if (head.compare(at, 2, "<?") == 0 || head.compare(at, 2, "<!") == 0) {
      at = head.find('>', at);
      if (at == std::string_view::npos) return {};
      continue;
    }
    const size_t end = head.find_first_of(" \t\r\n/>", at + 1);
    if (end == std::string_view::npos) return {};
    return std::string(head.substr(at + 1, end - at - 1));
  }
  return {};
}

// Where needle first appears in text from offset at, or npos. glibc's memmem skips ahead
// where string_view::find stops at every '<' of the XML.
size_t find_from(std::string_view text, size_t at, std::string_view needle) {
  if (at >= text.size()) return std::string_view::npos;
  const void* found = memmem(text.data() + at, text.size() - at, needle.data(), needle.size());
  return found == nullptr ? std::string_view::npos
                          : static_cast<size_t>(static_cast<const char*>(found) - text.data());
}

// Counts the worksheet's row elements and checks that their numbers rise. Fed the inflated
// text piece by piece; a token cut at the end of a piece is looked at with the next one.
class row_scan {
 public:
  static constexpr size_t longest_token = 32;  // "<row r=\"1048576\"", with room

  // Scans text[0, end) for row starts that begin before end; text must hold complete tokens
  // for those, that is longest_token bytes beyond end or the end of the part.
  void scan(std::string_view text, size_t end) {
    static constexpr std::string_view start = "<row r=\"";
    size_t at = scanned_from_, next = end;
    while ((at = find_from(text, at, start)) != std::string_view::npos && at < end) {
      int64_t number = 0;
      size_t i = at + start.size();
      while (i < text.size() && text[i] >= '0' && text[i] <= '9' && number < (1 << 24))
        number = number * 10 + (text[i++] - '0');
      if (number <= last) rising = false;
      last = number;
      ++rows;
      at = i;
      next = std::max(next, i);
    }
    scanned_from_ = next;
  }
  // The text moved so that offset from is now 0.
  void moved(size_t from) { scanned_from_ = scanned_from_ > from ? scanned_from_ - from : 0; }

  int64_t rows = 0, last = 0;
  bool rising = true;

 private:
  size_t scanned_from_ = 0;
};

bool is_xml(const entry& e) {
  return ends_with(e.name, ".xml") || ends_with(e.name, ".rels");
}

// What can be told of an entry before reading its data.
std::optional<std::string> kind_problem(const entry& e) {
  if (is_xml(e) && e.size == 0) return e.name + " is empty";
  if (e.method != 0 && e.method != Z_DEFLATED) return e.name + ": unknown compression";
  return std::nullopt;
}

// An entry's data, stored or deflated, made piece by piece in one buffer: each piece follows
// the last bytes of the text before it, so that a token cut between two pieces is whole.
class entry_reader {
 public:
  static constexpr size_t chunk = size_t{1} << 18;
  static constexpr size_t keep = 64;  // carried over: a cut row token and the closing tag

  entry_reader(const entry& e, const unsigned char* data)
      : e_(e), data_(data), buffer_(keep + chunk) {
    if (e.method == Z_DEFLATED) started_ = inflateInit2(&z_, -MAX_WBITS) == Z_OK;
    z_.next_in = const_cast<Bytef*>(data);
    z_.avail_in = static_cast<uInt>(e.compressed);
  }
  ~entry_reader() {
    if (e_.method == Z_DEFLATED && started_) inflateEnd(&z_);
  }
  entry_reader(const entry_reader&) = delete;
  entry_reader& operator=(const entry_reader&) = delete;

  bool started() const { return started_; }
  bool finished() const { return finished_; }

  // Drops all but the last bytes kept and adds the next piece; false when the data is
  // broken or cut.
  bool next() {
    dropped_ = held_ > keep ? held_ - keep : 0;
    if (dropped_ > 0) {
      std::memmove(buffer_.data(), buffer_.data() + dropped_, keep);
      held_ = keep;
    }
    piece_ = e_.method == 0 ? copy_stored() : inflate_piece();
    if (!piece_) return false;
    produced_ += *piece_;
    held_ += *piece_;
    return true;
  }

  // The kept bytes and the new piece; the bytes dropped before them; the piece alone.
  std::string_view text() const { return {buffer_.data(), held_}; }
  size_t dropped() const { return dropped_; }
  std::string_view piece() const { return text().substr(held_ - *piece_); }

  uint64_t produced() const { return produced_; }
  uint64_t consumed() const { return e_.method == 0 ? e_.compressed : z_.total_in; }

 private:
  std::optional<size_t> copy_stored() {
    const size_t got = std::min<uint64_t>(chunk, e_.compressed - produced_);
    std::memcpy(buffer_.data() + held_, data_ + produced_, got);
    finished_ = produced_ + got == e_.compressed;
    return got;
  }

  std::optional<size_t> inflate_piece() {
    z_.next_out = reinterpret_cast<Bytef*>(buffer_.data() + held_);
    z_.avail_out = static_cast<uInt>(chunk);
    const int status = inflate(&z_, Z_NO_FLUSH);
    const size_t got = chunk - z_.avail_out;
    if (status == Z_STREAM_END) {
      finished_ = true;
    } else if (status != Z_OK || (got == 0 && z_.avail_in == 0)) {
      return std::nullopt;
    }
    return got;
  }

  const entry& e_;
  const unsigned char* data_;
  z_stream z_{};
  bool started_ = true;
  bool finished_ = false;
  std::vector<char> buffer_;
  size_t held_ = 0;  // bytes of buffer holding text not yet dropped
  size_t dropped_ = 0;
  std::optional<size_t> piece_ = 0;
  uint64_t produced_ = 0;
};

// What the pieces of one entry's text add up to: its CRC, its first bytes and, for the
// worksheet, its rows.
struct text_seen {
  explicit text_seen(bool is_sheet) : sheet(is_sheet) {}

  void take(const entry_reader& reader) {
    const std::string_view piece = reader.piece();
    crc = crc32(crc, reinterpret_cast<const Bytef*>(piece.data()), static_cast<uInt>(piece.size()));
    if (head.size() < 512) head.append(piece.substr(0, 512 - head.size()));
    if (!sheet) return;
    rows.moved(reader.dropped());
    const std::string_view text = reader.text();
    rows.scan(text, reader.finished()
                        ? text.size()
                        : text.size() - std::min(text.size(), row_scan::longest_token));
  }

  bool sheet;
  uLong crc = crc32(0, nullptr, 0);
  std::string head;
  row_scan rows;
};

// An XML part ends with the closing tag of the element it starts with.
std::optional<std::string> ending_problem(const entry& e, std::string_view head,
                                          std::string_view tail) {
  while (!tail.empty() && std::strchr(" \t\r\n", tail.back()) != nullptr) tail.remove_suffix(1);
  const std::string root = root_name(head);
  if (root.empty() || !ends_with(tail, "</" + root + ">")) return e.name + " is cut short";
  return std::nullopt;
}

std::optional<std::string> rows_problem(const row_scan& scan, const xlsx_expectation& expected) {
  if (scan.rows == expected.sheet_rows && scan.last == expected.last_row && scan.rising)
    return std::nullopt;
  return std::string(sheet_part) + ": " + std::to_string(scan.rows) + " rows up to " +
         std::to_string(scan.last) + ", expected " + std::to_string(expected.sheet_rows) +
         " up to " + std::to_string(expected.last_row);
}

// Reads one entry whole and checks its sizes, CRC, XML ending and, for the worksheet, rows.
std::optional<std::string> entry_problem(const entry& e, const unsigned char* data,
                                         const xlsx_expectation& expected) {
  if (auto problem = kind_problem(e)) return problem;
  entry_reader reader(e, data);
  if (!reader.started()) return "inflate";
  text_seen seen(e.name == sheet_part);
  while (!reader.finished()) {
    if (!reader.next()) return e.name + ": compressed data broken or cut";
    seen.take(reader);
  }
  if (reader.consumed() != e.compressed || reader.produced() != e.size)
    return e.name + ": sizes differ";
  if (seen.crc != e.crc) return e.name + ": CRC differs";
  if (is_xml(e)) {
    if (auto problem = ending_problem(e, seen.head, reader.text())) return problem;
  }
  if (seen.sheet) return rows_problem(seen.rows, expected);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> xlsx_problem(std::span<const unsigned char> file,
                                        const xlsx_expectation& expected) {
  const unsigned char* const base = file.data();
  const size_t size = file.size();
  // The end record: last in the file, before a comment of at most 65,535 bytes.
  if (size < end_size) return "too short for a zip file";
  size_t end_at = size - end_size;
  const size_t lowest = size > end_size + 0xFFFF ? size - end_size - 0xFFFF : 0;
  while (le32(base + end_at) != end_signature ||
         end_at + end_size + le16(base + end_at + 20) != size) {
    if (end_at == lowest) return "no end of central directory";
    --end_at;
  }
  const unsigned char* end = base + end_at;
  const uint32_t count = le16(end + 10);
  const uint64_t directory_size = le32(end + 12), directory_at = le32(end + 16);
  if (le16(end + 4) != 0 || le16(end + 6) != 0 || le16(end + 8) != count ||
      directory_at + directory_size != end_at)
    return "central directory out of place";

  std::vector<entry> entries;
  size_t at = directory_at;
  for (uint32_t i = 0; i < count; ++i) {
    if (at + central_size > end_at || le32(base + at) != central_signature)
      return "central directory entry broken";
    const unsigned char* h = base + at;
    const size_t name_length = le16(h + 28), extra = le16(h + 30), comment = le16(h + 32);
    if (at + central_size + name_length + extra + comment > end_at)
      return "central directory entry cut";
    entries.push_back({std::string(reinterpret_cast<const char*>(h + central_size), name_length),
                       le16(h + 10), le32(h + 16), le32(h + 20), le32(h + 24), le32(h + 42)});
    at += central_size + name_length + extra + comment;
  }
  if (at != end_at) return "central directory size differs";

  std::set<std::string_view> found;
  for (const entry& e : entries) {
    found.insert(e.name);
    const uint64_t local = e.local_offset;
    if (local + local_size > directory_at || le32(base + local) != local_signature)
      return e.name + ": local header broken";
    const unsigned char* h = base + local;
    const uint64_t data_at = local + local_size + le16(h + 26) + le16(h + 28);
    if (std::string_view(reinterpret_cast<const char*>(h + local_size), le16(h + 26)) != e.name)
      return e.name + ": local name differs";
    if (data_at + e.compressed > directory_at) return e.name + ": data beyond the directory";
    if (auto problem = entry_problem(e, base + data_at, expected)) return problem;
  }
  for (std::string_view part : required_parts)
    if (!found.count(part)) return std::string(part) + " missing";
  return std::nullopt;
}
