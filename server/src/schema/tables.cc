// The catalogue of this build: every table, in the order of creation (a table comes after the
// tables it references). Every table not marked internal (`exposed = false`) is reachable through
// /rest/v1 once the REST engine gives it an access rule.
#include "schema/tables.h"

namespace lumeric::schema {

using namespace tables;

const Catalogue& Catalogue::Current() {
  static const Catalogue catalogue(
      {
          Users(),
          Series(),
          Books(),
          Profiles(),
          UserRoles(),
          UserOnboarding(),
          Parts(),
          Chapters(),
          Sections(),
          SectionVersions(),
          DailyWordCounts(),
          WritingSessions(),
          WritingChallenges(),
          UserChallengeParticipants(),
          BookCollaborators(),
          BookInvitations(),
          Comments(),
          SeriesCharacters(),
          SeriesLocations(),
          BookCharacters(),
          BookLocations(),
          BookPlotArcs(),
          SparkjarIdeas(),
          DesktopAppEvents(),
          UserPlatformActivity(),
          AuthSessions(),
          AuthRefreshTokens(),
          AuthOneTimeTokens(),
          AuthRateLimits(),
          MailOutbox(),
          StorageObjects(),
          CaptchaChecks(),
          WelcomeEmails(),
          FeedbackSubmissions(),
          EmailFlowSettings(),
          BookSystems(),
          BookFactions(),
          BookOutlineItems(),
          BookSceneCharacters(),
          BookSceneFactions(),
          BookSceneSystems(),
          BookArcBeats(),
          BookPromises(),
          BookThesis(),
          BookArguments(),
          BookClaims(),
          BookResearchSources(),
          BookKeyConcepts(),
          BookTopics(),
          BookCaseStudies(),
          BookMilestones(),
          BookNotes(),
          TimelineEvents(),
          PlannerFilterPresets(),
          LumericAiSessions(),
          LumericAiMessages(),
          CharacterRelationships(),
          CharacterGroups(),
          CharacterGroupMembers(),
          CharacterTemplates(),
          BookSeriesCharacterOverrides(),
          StorageReleasedObjects(),
      },
      {
          SchemaChange{.kind = SchemaChange::Kind::kMoveColumnToEnd,
                       .version = 3,
                       .table = "sections",
                       .column = "content"},
          // Databases made before the onboarding answers' values were checks get them.
          SchemaChange{
              .kind = SchemaChange::Kind::kRebuildTable, .version = 4, .table = "user_onboarding"},
      });
  return catalogue;
}

}  // namespace lumeric::schema
