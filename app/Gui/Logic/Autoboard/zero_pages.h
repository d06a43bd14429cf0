// Names of the zero-touch wizard's pages and soft-key actions: the words the
// flow and the wizard's screens exchange.
#pragma once

namespace zero {

// Start page: update now or not, with a countdown.
constexpr const char kPageMain[] = "zero_main";
// The wizard's network settings page and its read-only status page.
constexpr const char kPageNetwork[] = "OpenPage(zero_network_list.xml)";
constexpr const char kPageStatus[] = "OpenPage(zero_status_list.xml)";
// The auto-provision settings sub-page of the settings screens (opened as a
// sub-page, not by the wizard's dialog).
constexpr const char kPageAutoProvision[] = "OpenSubPage(auto_provision)";
constexpr const char kPageNetworkCheck[] = "zero_network_check";
constexpr const char kPageNetworkFail[] = "zero_networkfail";
constexpr const char kPageRebooting[] = "zero_rebooting";
constexpr const char kPageUpdating[] = "zero_updating";
constexpr const char kPageUpdateFinish[] = "zero_updatefinish";
constexpr const char kPageUpdateFail[] = "zero_updatefail";
// The redirect request is on its way.
constexpr const char kPageRedirectorNote[] = "zero_redirector_note";
// User name and password for the provisioning server.
constexpr const char kPageRedirectorConfig[] = "zero_redirector_config";
// Known to the dialog only: the flow never opens them.
constexpr const char kPageRedirectorFailed[] = "zero_redirector_failed";
constexpr const char kPageRedirectorFinish[] = "zero_redirector_finish";

// Soft-key actions that move the flow ("submit" on the credentials page
// reaches it as "next").
constexpr const char kActionNext[] = "next";
constexpr const char kActionBack[] = "back";
constexpr const char kActionStatus[] = "status";

}  // namespace zero
