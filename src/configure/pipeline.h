// The stages that fill one leaf field of a configuration record, and the walk over a record.
// Stateless: every call builds its own pipeline.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "configure/hocon.h"
#include "configure/record.h"

namespace configure {

// What a stage sees of one leaf field.
struct transeferedTypeBetweenConfiguration {
  const FieldDescriptor* field;
  std::string prefix;
  const HoconDocument* config;  // none when no file is used
};

struct StageOutcome {
  bool settled = false;
  std::optional<std::string> error;
};

using Stage = StageOutcome (*)(transeferedTypeBetweenConfiguration& state);

StageOutcome setupEnvironmentFunction(transeferedTypeBetweenConfiguration& state);
StageOutcome setupHoconFunction(transeferedTypeBetweenConfiguration& state);
StageOutcome setupValidationFunction(transeferedTypeBetweenConfiguration& state);
StageOutcome setupDefaultFunction(transeferedTypeBetweenConfiguration& state);

// Stage codes: 0 default, 1 environment, 2 validation, 3 hocon; unknown codes are skipped.
std::vector<Stage> preparingPipelineByStagesFromUser(const std::vector<int>& codes);

// Runs the stages on one field until one settles it; the field's errors joined with "\n".
std::optional<std::string> executorStagesOfParsing(const std::vector<Stage>& stages,
                                                   transeferedTypeBetweenConfiguration& state);

// Walks a record, nested records included; the record's errors joined with "\n".
std::optional<std::string> pipelineReflection(const std::vector<Stage>& stages,
                                              const RecordDescriptor& record,
                                              const std::string& prefix,
                                              const HoconDocument* config);

}  // namespace configure
