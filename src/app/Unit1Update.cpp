// The main window's update component with the installed program's version and date.
#include "app/Unit1.h"
#include "common/MakerData.h"
#include "update/Orvexupdate.h"
#include "update/UpdateInfo.h"

void TForm1::createUpdateComponent()
{
    // The services are passed as references, so messages, urls, clipboard and http must already be
    // set in m_services; the clock is handed over as it is.
    OrvexUpdate1 = new TOrvexUpdate(this, UpdateServices{*m_services.messages, *m_services.urls,
                                                         *m_services.clipboard, *m_services.http,
                                                         m_services.clock});
    OrvexUpdate1->Address =
        updateInfoAddress(MakerData::HomePageAddress, m_services.updateAddress.c_str());
    OrvexUpdate1->ProgrammDate = "08.08.2010";
    // The component gets the running program's version in its four parts, from main down to alpha.
    OrvexUpdate1->mainVersion = m_version.mainVersion;
    OrvexUpdate1->subVersion = m_version.subVersion;
    OrvexUpdate1->betaVersion = m_version.betaVersion;
    OrvexUpdate1->alphaVersion = m_version.alphaVersion;
}
