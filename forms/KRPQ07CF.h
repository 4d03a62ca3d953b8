#pragma once
// TfrmKRPQ07: the option form of the report KRPQ07, the one form class that knows the
// report. The module's start-up hands this class to the controller. Its own conditions,
// and the job-timing and report-output levels it will sit on, are not built yet: for now
// it is the generic option form under the report's name.
#include "forms/BaseGene.h"

namespace krp {

class TfrmKRPQ07 : public TfrmBaseGene {
  KRP_CLASS(TfrmKRPQ07, TfrmBaseGene)
  TfrmKRPQ07();

  // Names the report server as the connection's server object. This belongs to the
  // job-timing level and moves there when that level exists.
  void SetupConnection(TSocketConnection& connection) override;
  // Asks for the lookup window and the date quick-pick (flag 4), as the job-timing level
  // does; it moves there with SetupConnection.
  void SetupFields() override;
};

}  // namespace krp
