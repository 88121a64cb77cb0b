#include "record/lookup_layers.h"

#include "record/address_list.h"

namespace record {

void RecordingResolver::LookUp(const std::string& name, Answer answer) {
  inner_.LookUp(name, [&recorder = recorder_, answer = std::move(answer)](std::vector<platform::IpAddress> addresses) {
    // The answer runs as an input of the loop, right after the read of its pass.
    LineWriter line = recorder.Event("lookup");
    line.Add("r", recorder.Reads()).Add("addresses", AddressListText(addresses));
    recorder.Write(line);
    answer(std::move(addresses));
  });
}

}  // namespace record
