import js from '@eslint/js';
import globals from 'globals';
import reactHooks from 'eslint-plugin-react-hooks';
import tseslint from 'typescript-eslint';

const featureFolders = [
  'app',
  'core',
  'desktop',
  'books',
  'editor',
  'progress',
  'planner',
  'series',
  'ai',
  'community',
  'challenges',
  'bylane',
  'sparkjar',
  'settings',
  'dashboard',
];

// Modules of a feature that import nothing but each other, reached by path as well: a Web Worker
// bundles them without the feature's screens, which its index would bring along.
const leafModules = { editor: ['wordCount', 'storedContent'] };

export default tseslint.config(
  { ignores: ['dist', 'node_modules'] },
  js.configs.recommended,
  ...tseslint.configs.strict,
  {
    files: ['**/*.{ts,tsx}'],
    languageOptions: { globals: { ...globals.browser } },
    plugins: { 'react-hooks': reactHooks },
    rules: {
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': 'error',
      '@typescript-eslint/consistent-type-imports': 'error',
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_' }],
    },
  },
  // A feature folder is reached from other folders only through its index.ts.
  ...featureFolders.map((feature) => ({
    files: [`${feature}/**/*.{ts,tsx}`],
    rules: {
      'no-restricted-imports': [
        'error',
        {
          patterns: featureFolders
            .filter((other) => other !== feature)
            .map((other) =>
              // The desktop set-up imports core; core takes it as a plug-in at start-up
              // (app/main.tsx), so that core never imports it back.
              feature === 'core' && other === 'desktop'
                ? {
                    group: ['**/desktop', '**/desktop/**'],
                    message: 'core takes the desktop set-up as a plug-in; it never imports it.',
                  }
                : {
                    // Tests of every feature share core's fakes through core/testing's index.
                    group: [
                      `**/${other}/**`,
                      `!**/${other}/index`,
                      ...(leafModules[other] ?? []).map((leaf) => `!**/${other}/${leaf}`),
                      ...(other === 'core' ? ['!**/core/testing', '!**/core/testing/index'] : []),
                    ],
                    message: `Import ${other} through its index.ts.`,
                  },
            ),
        },
      ],
    },
  })),
);
