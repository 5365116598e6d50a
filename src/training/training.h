// The training log: input form, evaluation and statistics.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "screenkit/kit.h"
#include "training/stats.h"

namespace zk {

void traininput(Kit& kit, int16_t& savenamed, std::string& savefile);
void traineval(Kit& kit, const std::string& ridername, const std::string& loadedfile, int16_t printeron);
void trainprint(Kit& kit, const std::string& ridername, const std::string& loadedfile);
void trainhead(Kit& kit);
// The rides of the loaded file in a list, to correct or delete one.
void traincorrect(Kit& kit, std::string& loadedfile);

// The period box of the statistics: proposes the whole file by month and
// asks again while the text cannot be read; period becomes the text. False
// when it was left with ESC (period unchanged).
bool askStatsPeriod(Kit& kit, std::string& period);
// The statistics of the rider (every rider for a blank name) over the
// period of the box, on the screen until ESC; then, with the printer switch
// on, the printer request and on ENTER the printout.
void trainstats(Kit& kit, std::string& ridername, std::string& loadedfile, std::string& statsperiod,
                int16_t& printeron);
void statsprint(Kit& kit, const TrainingStats& stats, std::string_view ridername);

}  // namespace zk
