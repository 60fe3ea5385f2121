// The guided tour's topics on the push broker, all below "tour/" + class code:
//   command                   the teacher's current command, retained (only the teacher writes)
//   devices/ID/presence       a joined device's name, retained; emptied when it leaves
//   devices/ID/direction      where the device looks (the device writes, the teacher reads)
// ID is the device's client id for the tour, made afresh at each join. The broker's access list
// (tools/push_broker.sh) grants exactly this. Pure functions; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class TourTopics {
public:
  // Class codes use letters and digits that cannot be read as one another (no 0/O, 1/I/L).
  static constexpr std::string_view kCodeAlphabet = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";
  static constexpr size_t kMinCodeLength = 6;
  static constexpr size_t kMaxCodeLength = 12;

  // A class code as typed: upper-cased, blanks removed; nothing when it is not a valid code.
  static std::optional<std::string> normalCode(std::string_view typed);
  // A tour client id: "t" and 32 lower-case hexadecimal digits.
  static bool validClientId(std::string_view id);

  static std::string command(const std::string& code);
  static std::string presence(const std::string& code, const std::string& id);
  static std::string direction(const std::string& code, const std::string& id);
};
