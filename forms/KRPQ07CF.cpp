#include "forms/KRPQ07CF.h"

namespace krp {

KRP_DEFINE_COMPONENT(TfrmKRPQ07, [](auto&) {})

TfrmKRPQ07::TfrmKRPQ07() {
  SetName("frmKRPQ07");
  SetBounds(Left(), Top(), 627, 512);
  baseGeenPA01->SetBounds(baseGeenPA01->Left(), baseGeenPA01->Top(), 619, 485);
  pgOption->SetBounds(pgOption->Left(), pgOption->Top(), 530, 483);
  Panel1->SetBounds(531, Panel1->Top(), Panel1->Width(), 483);
  USERPAN03->SetBounds(619, USERPAN03->Top(), USERPAN03->Width(), 485);
  USERLV01->SetHeight(421);
}

void TfrmKRPQ07::SetupFields() {
  TfrmBaseGene::SetupFields();
  ServerObjectFlags = 4;
}

void TfrmKRPQ07::SetupConnection(TSocketConnection& connection) {
  TfrmBaseGene::SetupConnection(connection);
  connection.SetServerName("ZeredaVididuzS.dmZeredaVididuz");
}

}  // namespace krp
